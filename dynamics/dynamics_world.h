#pragma once
// The dynamics world: one Bullet world per engine, stepped at a fixed 60 Hz, single-threaded.
//
// The scene's parts map onto it: an object with a `RigidBody` is a body made of the solid colliders of
// it and its descendants (down to one with a body of its own); a kinematic body follows its object, a
// dynamic one falls and collides and its object takes the simulated pose after each step. A solid
// collider with no body above it is static, and moves only when a script moves its object. A shown
// `Terrain` is a height field; while none is shown, the ground is the plane y = 0. A `Vehicle` drives
// its object's body as a raycast vehicle (vehicle_rig.h). Trigger colliders stay out of it: the
// contact world (physics/) reports every enter, solids' included.
//
// A script that places a dynamic body's object (a scenario's `move`, a level's spawn point) puts the
// body there at rest: each step compares the object's placement with the one the last step wrote.
// Hidden, disabled and destroyed parts leave the world at the next step.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/handle.h"
#include "core/math.h"
#include "dynamics/grounds.h"

class btCollisionShape;
class btCollisionObject;
class btCompoundShape;
class btRigidBody;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
struct btDbvtBroadphase;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;

namespace convoy {

class Collider;
class GameObject;
class Part;
class RigidBody;
class Terrain;
class Vehicle;
class VehicleRig;
class HeightField;

class DynamicsWorld {
 public:
  static constexpr float kStep = 1.0f / 60.0f;
  // A frame longer than this many steps drops the rest rather than fall further behind.
  static constexpr int kMaxStepsPerFrame = 8;

  DynamicsWorld();
  ~DynamicsWorld();
  DynamicsWorld(const DynamicsWorld&) = delete;
  DynamicsWorld& operator=(const DynamicsWorld&) = delete;

  // Parts are noted as they are added; weak handles, so destroyed ones drop out.
  void on_part_added(Part& part);
  // A parent changed or a body was added: which body each collider belongs to is worked out again.
  void structure_changed() { structure_dirty_ = true; }
  // Advances by `dt` of game time in whole steps; the remainder waits for the next frame.
  void step(float dt);
  // One step now, whatever the frame time (benchmarks).
  void step_once();

  // A vehicle's wheels newly on a collider or body in the last frame's steps: (vehicle, what it stands
  // on). A raycast wheel never overlaps what it stands on, so the contact world cannot see these; the
  // engine delivers them as collisions (a fall onto ground tagged "Finish").
  struct Touch {
    ObjectId vehicle;
    ObjectId ground;
  };
  const std::vector<Touch>& touches() const { return touches_; }

  Grounds& grounds() { return grounds_; }
  // The top of what stands still (the ground, static colliders, kinematic bodies) under a world (x, z),
  // as the last step left the world; nothing where a ray from high above meets none of it.
  std::optional<float> surface_height(float x, float z) const;
  uint64_t steps() const { return steps_; }
  std::size_t bodies_in_world() const;
  std::size_t statics_in_world() const;

 private:
  struct Body;
  struct Solid;
  struct Ground;

  void sync();
  void assign_colliders();
  void sync_statics();
  void sync_bodies();
  void sync_grounds();
  void rebuild_shape(Body& b);
  void add_body(Body& b);
  void remove_body(Body& b);
  void write_back();
  void note_touches(Body& b, const GameObject& object);
  void stand_clear(const Vehicle& v, GameObject& object, Vec3& pos, Quat& rot) const;
  void right_vehicle(Body& b, Vehicle& v, Vec3& pos, Quat& rot) const;

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btCollisionShape> plane_shape_;
  std::unique_ptr<btRigidBody> plane_;
  bool plane_in_world_ = false;

  Grounds grounds_;
  std::vector<std::unique_ptr<Body>> bodies_;
  std::vector<std::unique_ptr<Solid>> solids_;
  std::vector<std::unique_ptr<Ground>> ground_objects_;
  std::vector<Ref<Vehicle>> vehicles_;
  std::vector<Touch> touches_;
  bool structure_dirty_ = true;
  float pending_ = 0.0f;
  uint64_t steps_ = 0;
};

}  // namespace convoy
