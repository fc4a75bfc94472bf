#include "dynamics/dynamics_world.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>

#include "dynamics/bullet_math.h"
#include "dynamics/vehicle_rig.h"
#include "scene/object.h"
#include "scene/parts/collider.h"
#include "scene/parts/rigid_body.h"
#include "scene/parts/terrain.h"
#include "scene/parts/vehicle.h"

namespace convoy {

namespace {

constexpr float kGravity = 9.81f;
constexpr float kStaticFriction = 0.6f;
constexpr float kStaticRestitution = 0.1f;

// A collider's placement in the frame of an ancestor (or its own object), walked through the local
// placements so that it does not change in the last bits as the ancestor moves.
void placement_in(const GameObject& ancestor, const GameObject& object, Vec3& pos, Quat& rot) {
  pos = object.local_position();
  rot = object.local_rotation();
  for (const GameObject* p = object.parent(); p && &object != &ancestor && p != &ancestor; p = p->parent()) {
    pos = p->local_position() + p->local_rotation() * pos;
    rot = p->local_rotation() * rot;
  }
  if (&object == &ancestor) {
    pos = Vec3(0.0f);
    rot = Quat(1.0f, 0.0f, 0.0f, 0.0f);
  }
}

std::unique_ptr<btCollisionShape> make_shape(const Collider& c) {
  if (c.shape == Collider::Shape::kSphere) return std::make_unique<btSphereShape>(std::max(c.radius, 0.01f));
  const Vec3 half = glm::max(0.5f * c.size, Vec3(0.01f));
  return std::make_unique<btBoxShape>(to_bt(half));
}

// Static pieces are bodies of no mass rather than bare collision objects: a raycast vehicle's wheels
// stand only on bodies, whose velocity they read.
std::unique_ptr<btRigidBody> static_body(btCollisionShape* shape) {
  btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape);
  info.m_friction = kStaticFriction;
  info.m_restitution = kStaticRestitution;
  return std::make_unique<btRigidBody>(info);
}

bool solid_now(const Collider& c) {
  const GameObject& o = c.game_object();
  return !c.trigger && c.enabled && o.shown() && !o.destroy_pending();
}

// One piece of a body's shape: a collider and where it sits in the body's object's frame. In this
// file's own namespace: the window's models have a `Piece` of their own, and two classes of one name
// in one program share their vector code, the one built for the other's size.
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

}  // namespace

struct DynamicsWorld::Body {
  Ref<RigidBody> part;
  const RigidBody* raw = nullptr;
  std::vector<Piece> pieces, scratch;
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

DynamicsWorld::DynamicsWorld()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get())) {
  world_->setGravity(btVector3(0, -kGravity, 0));
  plane_shape_ = std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0.0f);
  plane_ = static_body(plane_shape_.get());
}

DynamicsWorld::~DynamicsWorld() {
  for (auto& b : bodies_) remove_body(*b);
  for (auto& s : solids_)
    if (s->in_world) world_->removeRigidBody(s->object.get());
  for (auto& g : ground_objects_) world_->removeRigidBody(g->object.get());
  if (plane_in_world_) world_->removeRigidBody(plane_.get());
}

void DynamicsWorld::on_part_added(Part& part) {
  const GameObject& o = part.game_object();
  if (part.type_key() == part_type_key<Collider>()) {
    auto s = std::make_unique<Solid>();
    s->part = Ref<Collider>(&static_cast<Collider&>(part), &o.world(), o.id());
    solids_.push_back(std::move(s));
    structure_dirty_ = true;
  } else if (part.type_key() == part_type_key<RigidBody>()) {
    auto b = std::make_unique<Body>();
    b->part = Ref<RigidBody>(&static_cast<RigidBody&>(part), &o.world(), o.id());
    b->raw = &static_cast<RigidBody&>(part);
    bodies_.push_back(std::move(b));
    structure_dirty_ = true;
  } else if (part.type_key() == part_type_key<Terrain>()) {
    grounds_.on_part_added(part);
  }
}

std::size_t DynamicsWorld::bodies_in_world() const {
  return static_cast<std::size_t>(
      std::count_if(bodies_.begin(), bodies_.end(), [](const auto& b) { return b->in_world; }));
}

std::size_t DynamicsWorld::statics_in_world() const {
  return static_cast<std::size_t>(
      std::count_if(solids_.begin(), solids_.end(), [](const auto& s) { return s->in_world; }));
}

void DynamicsWorld::step(float dt) {
  touches_.clear();
  if (!(dt > 0.0f)) return;
  pending_ += dt;
  int n = 0;
  // A hair below a whole step still counts: 1/60 added sixty times is not exactly one second.
  while (pending_ >= kStep * 0.999f && n < kMaxStepsPerFrame) {
    pending_ -= kStep;
    step_once();
    ++n;
  }
  if (n == kMaxStepsPerFrame) pending_ = std::min(pending_, kStep);
  pending_ = std::max(pending_, 0.0f);
}

void DynamicsWorld::step_once() {
  sync();
  for (auto& b : bodies_) {
    if (!b->rig || !b->rig->active()) continue;
    if (Vehicle* v = b->body ? b->part.get()->game_object().find<Vehicle>() : nullptr)
      b->rig->drive(*v, grounds_, b->mass, kStep);
  }
  world_->stepSimulation(kStep, 0, kStep);
  ++steps_;
  write_back();
}

// ---------------------------------------------------------------------------------------------------
// Membership: what of the scene is in the world this step

void DynamicsWorld::sync() {
  // Parts that went leave first; a body that went frees its colliders to be static or another's.
  for (auto& b : bodies_)
    if (!b->part.get()) {
      remove_body(*b);
      structure_dirty_ = true;
    }
  std::erase_if(bodies_, [](const auto& b) { return !b->part.get(); });
  for (auto& s : solids_)
    if (!s->part.get() && s->in_world) {
      world_->removeRigidBody(s->object.get());
      s->in_world = false;
    }
  std::erase_if(solids_, [](const auto& s) { return !s->part.get(); });
  if (structure_dirty_) assign_colliders();
  sync_statics();
  sync_bodies();
  sync_grounds();
}

void DynamicsWorld::assign_colliders() {
  structure_dirty_ = false;
  for (auto& s : solids_) {
    const RigidBody* owner = nullptr;
    for (const GameObject* o = &s->part.get()->game_object(); o && !owner; o = o->parent())
      owner = o->find<RigidBody>();
    Body* body = nullptr;
    for (auto& b : bodies_)
      if (b->raw == owner) body = b.get();
    if (body && s->in_world) {
      world_->removeRigidBody(s->object.get());
      s->in_world = false;
    }
    s->body = body;
  }
}

void DynamicsWorld::sync_statics() {
  for (auto& sp : solids_) {
    Solid& s = *sp;
    if (s.body) continue;
    const Collider& c = *s.part.get();
    if (!solid_now(c)) {
      if (s.in_world) world_->removeRigidBody(s.object.get());
      s.in_world = false;
      continue;
    }
    if (!s.shape || s.kind != c.shape || s.size != c.size || s.radius != c.radius) {
      if (s.in_world) world_->removeRigidBody(s.object.get());
      s.in_world = false;
      s.kind = c.shape;
      s.size = c.size;
      s.radius = c.radius;
      s.shape = make_shape(c);
      s.object = static_body(s.shape.get());
      s.object->setUserPointer(static_cast<Part*>(s.part.get()));
    }
    Vec3 pos;
    Quat rot;
    c.game_object().world_pose(pos, rot);
    pos += rot * c.center;
    if (!s.in_world || pos != s.pos || rot != s.rot) {
      s.pos = pos;
      s.rot = rot;
      s.object->setWorldTransform(to_bt(pos, rot));
      if (s.in_world) world_->updateSingleAabb(s.object.get());
    }
    if (!s.in_world) {
      world_->addRigidBody(s.object.get());
      s.in_world = true;
    }
  }
}

void DynamicsWorld::rebuild_shape(Body& b) {
  b.pieces = b.scratch;
  b.children.clear();
  b.shape = std::make_unique<btCompoundShape>();
  for (const Piece& p : b.pieces) {
    b.children.push_back(make_shape(*p.collider));
    b.shape->addChildShape(to_bt(p.pos + p.rot * p.center - b.com, p.rot), b.children.back().get());
  }
}

void DynamicsWorld::sync_bodies() {
  for (auto& bp : bodies_) {
    Body& b = *bp;
    const RigidBody& rb = *b.part.get();
    GameObject& object = rb.game_object();
    if (rb.kinematic && rb.stand_on_ground && object.shown()) {
      // Before anything else: a walker whose colliders are all triggers has no body, but stands.
      const Vec3 at = object.position();
      object.set_position(Vec3(at.x, grounds_.height(at.x, at.z).value_or(0.0f), at.z));
    }
    b.scratch.clear();
    if (object.shown() && !object.destroy_pending())
      for (auto& s : solids_) {
        if (s->body != &b) continue;
        const Collider& c = *s->part.get();
        if (!solid_now(c)) continue;
        Piece p{&c, c.shape, c.size, c.radius, c.center, Vec3(0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f)};
        placement_in(object, c.game_object(), p.pos, p.rot);
        b.scratch.push_back(p);
      }
    if (b.scratch.empty()) {
      remove_body(b);
      continue;
    }
    const bool reshaped = b.scratch != b.pieces || b.com != rb.center_of_mass || !b.body;
    if (reshaped || b.kinematic != rb.kinematic || b.mass != rb.mass) {
      const bool had_velocity = b.body && b.in_world && !b.kinematic && !reshaped;
      remove_body(b);
      b.com = rb.center_of_mass;
      if (reshaped) rebuild_shape(b);
      b.kinematic = rb.kinematic;
      b.mass = rb.mass;
      btVector3 inertia(0, 0, 0);
      if (!b.kinematic) b.shape->calculateLocalInertia(rb.mass, inertia);
      if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(b.kinematic ? 0.0f : rb.mass, nullptr, b.shape.get(),
                                                      inertia);
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(static_cast<Part*>(b.part.get()));
      } else {
        b.body->setCollisionShape(b.shape.get());
        b.body->setMassProps(b.kinematic ? 0.0f : rb.mass, inertia);
        b.body->updateInertiaTensor();
      }
      int flags = b.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
      if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
      b.body->setCollisionFlags(flags);
      if (!had_velocity) b.written = false;  // placed afresh below
      if (!b.rig)
        if (Vehicle* v = object.find<Vehicle>())
          b.rig = std::make_unique<VehicleRig>(*world_, *b.body, *v, b.com);
    }
    b.body->setFriction(rb.friction);
    b.body->setRestitution(rb.restitution);
    b.body->setDamping(rb.linear_damping, rb.angular_damping);
    if (b.kinematic) b.body->setActivationState(DISABLE_DEACTIVATION);

    Vec3 pos;
    Quat rot;
    object.world_pose(pos, rot);
    const bool moved = object.local_position() != b.written_pos || object.local_rotation() != b.written_rot;
    Vehicle* vehicle = b.rig ? object.find<Vehicle>() : nullptr;
    if (moved && b.written && !b.kinematic && vehicle && vehicle->flipped())
      right_vehicle(b, *vehicle, pos, rot);
    if (b.kinematic || !b.written || moved) {
      // Kinematic: it follows its object. Dynamic: a script placed it, so it starts there at rest.
      const btTransform t = to_bt(pos + rot * b.com, rot);
      b.body->setWorldTransform(t);
      if (!b.kinematic) {
        b.body->setInterpolationWorldTransform(t);
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
        b.body->clearForces();
        b.body->activate(true);
        if (b.rig) {
          b.rig->reset();
          if (vehicle) vehicle->upside_down_for = 0.0f;  // placed: no longer stuck
        }
        b.written = true;
        b.written_pos = object.local_position();
        b.written_rot = object.local_rotation();
      }
    }
    if (!b.in_world) add_body(b);
    if (b.rig) b.rig->set_active(!b.kinematic);
  }
}

void DynamicsWorld::add_body(Body& b) {
  world_->addRigidBody(b.body.get());
  b.in_world = true;
}

void DynamicsWorld::remove_body(Body& b) {
  if (b.rig) b.rig->set_active(false);
  if (b.in_world) world_->removeRigidBody(b.body.get());
  b.in_world = false;
}

void DynamicsWorld::sync_grounds() {
  for (auto& g : ground_objects_) g->seen = false;
  std::size_t in_world = 0;
  grounds_.each_shown([&](const Terrain& t, const HeightField&) {
    auto it = std::find_if(ground_objects_.begin(), ground_objects_.end(),
                           [&](const auto& g) { return g->terrain.get() == &t; });
    if (it == ground_objects_.end()) {
      auto g = std::make_unique<Ground>();
      const GameObject& o = t.game_object();
      g->terrain = Ref<Terrain>(const_cast<Terrain*>(&t), &o.world(), o.id());
      g->field = grounds_.shared_field_of(t);
      const HeightField& f = *g->field;
      g->shape =
          std::make_unique<btHeightfieldTerrainShape>(f.columns(), f.rows(), f.heights().data(), 1.0f,
                                                      f.min_height(), f.max_height(), 1, PHY_FLOAT, false);
      g->shape->setLocalScaling(btVector3(f.spacing(), 1.0f, f.spacing()));
      g->object = static_body(g->shape.get());
      // The shape is centred on the middle of its height range.
      const Vec3 at = f.origin() + Vec3(0.0f, 0.5f * (f.min_height() + f.max_height()), 0.0f);
      g->object->setWorldTransform(to_bt(at, Quat(1.0f, 0.0f, 0.0f, 0.0f)));
      g->object->setFriction(t.friction);
      world_->addRigidBody(g->object.get());
      ground_objects_.push_back(std::move(g));
      it = ground_objects_.end() - 1;
    }
    (*it)->seen = true;
    ++in_world;
  });
  std::erase_if(ground_objects_, [&](const auto& g) {
    if (!g->seen) world_->removeRigidBody(g->object.get());
    return !g->seen;
  });
  const bool want_plane = in_world == 0;
  if (want_plane != plane_in_world_) {
    if (want_plane)
      world_->addRigidBody(plane_.get());
    else
      world_->removeRigidBody(plane_.get());
    plane_in_world_ = want_plane;
  }
}

// The flip-back button places a flipped vehicle (its script sets a fixed rotation); whatever rotation it
// was given, it lands on its wheels where it lies, heading the way it was, just clear of the ground.
void DynamicsWorld::right_vehicle(Body& b, Vehicle& v, Vec3& pos, Quat& rot) const {
  const btVector3 forward = b.body->getWorldTransform().getBasis().getColumn(2);
  const float yaw = std::atan2(forward.x(), forward.z());
  rot = Quat(std::cos(0.5f * yaw), 0.0f, std::sin(0.5f * yaw), 0.0f);
  const float reach = v.suspension_rest + v.wheel_radius - v.wheel_height;  // origin above the ground
  const float ground = surface_height(pos.x, pos.z).value_or(pos.y - reach);
  pos.y = ground + reach + 0.1f;
  GameObject& object = b.part.get()->game_object();
  object.set_rotation(rot);
  object.set_position(pos);
  object.world_pose(pos, rot);
}

void DynamicsWorld::note_touches(Body& b, const GameObject& object) {
  const int n = std::min(b.rig->wheel_count(), Vehicle::kMaxWheels);
  std::array<const void*, Vehicle::kMaxWheels> now{};
  for (int i = 0; i < n; ++i) {
    const auto* ground = static_cast<const btCollisionObject*>(b.rig->ground_under(i));
    now[static_cast<std::size_t>(i)] = ground;
    // The terrain and the flat ground carry no part: only colliders and bodies are touched.
    const auto* part = ground ? static_cast<const Part*>(ground->getUserPointer()) : nullptr;
    if (!part || std::find(b.under.begin(), b.under.end(), ground) != b.under.end()) continue;
    if (std::find(now.begin(), now.begin() + i, ground) != now.begin() + i) continue;
    touches_.push_back({object.id(), part->game_object().id()});
  }
  b.under = now;
}

std::optional<float> DynamicsWorld::surface_height(float x, float z) const {
  constexpr float kHigh = 1e4f;
  // Only what stands still: the vehicle itself, a falling crate, are not the ground.
  struct StillOnly : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      return o->isStaticOrKinematicObject() && ClosestRayResultCallback::needsCollision(proxy);
    }
  } ray(btVector3(x, kHigh, z), btVector3(x, -kHigh, z));
  world_->rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
  if (!ray.hasHit()) return std::nullopt;
  return ray.m_hitPointWorld.y();
}

// ---------------------------------------------------------------------------------------------------
// After a step: dynamic bodies' objects take the simulated pose

void DynamicsWorld::write_back() {
  for (auto& bp : bodies_) {
    Body& b = *bp;
    if (!b.in_world) continue;
    GameObject& object = b.part.get()->game_object();
    if (!b.kinematic) {
      const btTransform& t = b.body->getWorldTransform();
      const Quat rot = glm::normalize(from_bt(t.getRotation()));
      object.set_rotation(rot);
      object.set_position(from_bt(t.getOrigin()) - rot * b.com);
      b.written_pos = object.local_position();
      b.written_rot = object.local_rotation();
    }
    Vehicle* v = b.rig ? object.find<Vehicle>() : nullptr;
    if (v && b.rig->active()) {
      b.rig->read_back(*v, kStep);
      note_touches(b, object);
    } else if (v) {
      v->speed = 0.0f;  // frozen
    }
  }
}

}  // namespace convoy
