#pragma once
// What the dynamics world keeps for the scene's parts (private to the module): a body and the pieces of
// its shape, a static collider, a terrain's ground, and the helpers both its files use.

#include <array>
#include <memory>
#include <vector>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>

#include "core/handle.h"
#include "core/math.h"
#include "dynamics/dynamics_world.h"
#include "dynamics/height_field.h"
#include "dynamics/vehicle_rig.h"
#include "scene/parts/collider.h"
#include "scene/parts/rigid_body.h"
#include "scene/parts/terrain.h"
#include "scene/parts/vehicle.h"

namespace convoy::dynamics_detail {

inline constexpr float kStaticFriction = 0.6f;
inline constexpr float kStaticRestitution = 0.1f;

// One piece of a body's shape: a collider and where it sits in the body's object's frame. In a namespace
// of the module's own: another file's `Piece` would otherwise share its vector's code with this one.
struct Piece {
  const Collider* collider;
  Collider::Shape kind;
  Vec3 size;
  float radius;
  Vec3 center;
  Vec3 pos;
  Quat rot;
  bool operator==(const Piece&) const = default;
};

std::unique_ptr<btCollisionShape> make_shape(const Collider& c);
// Static pieces are bodies of no mass rather than bare collision objects: a raycast vehicle's wheels
// stand only on bodies, whose velocity they read.
std::unique_ptr<btRigidBody> static_body(btCollisionShape* shape);
bool solid_now(const Collider& c);
// A collider's placement in the frame of an ancestor (or its own object), walked through the local
// placements so that it does not change in the last bits as the ancestor moves.
void placement_in(const GameObject& ancestor, const GameObject& object, Vec3& pos, Quat& rot);

}  // namespace convoy::dynamics_detail

namespace convoy {

struct DynamicsWorld::Body {
  Ref<RigidBody> part;
  const RigidBody* raw = nullptr;
  std::vector<dynamics_detail::Piece> pieces, scratch;
  std::vector<DynamicsWorld::Solid*> solids;  // its colliders, listed when the structure changes
  std::unique_ptr<btCompoundShape> shape;
  std::vector<std::unique_ptr<btCollisionShape>> children;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<VehicleRig> rig;
  Vec3 com{0.0f};
  float mass = 0.0f;
  bool in_world = false;
  bool kinematic = false;
  bool written = false;
  Vec3 written_pos{0.0f};
  Quat written_rot{1.0f, 0.0f, 0.0f, 0.0f};
  std::array<const void*, Vehicle::kMaxWheels> under{};  // what each wheel stood on after the last step
};

struct DynamicsWorld::Solid {
  Ref<Collider> part;
  Body* body = nullptr;  // the body it is a piece of, or none: static
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btRigidBody> object;
  bool in_world = false;
  Collider::Shape kind = Collider::Shape::kBox;
  Vec3 size{0.0f};
  float radius = 0.0f;
  Vec3 pos{0.0f};
  Quat rot{1.0f, 0.0f, 0.0f, 0.0f};
};

struct DynamicsWorld::Ground {
  Ref<Terrain> terrain;
  std::shared_ptr<const HeightField> field;  // the shape reads its heights in place
  std::unique_ptr<btHeightfieldTerrainShape> shape;
  std::unique_ptr<btRigidBody> object;
  bool seen = false;
};

}  // namespace convoy
