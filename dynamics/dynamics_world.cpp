#include "dynamics/dynamics_world.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "dynamics/bullet_math.h"
#include "dynamics/world_entries.h"
#include "scene/object.h"

namespace convoy {

namespace dynamics_detail {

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

}  // namespace dynamics_detail

using namespace dynamics_detail;

namespace {

constexpr float kGravity = 9.81f;

}  // namespace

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

// The flip-back button places a vehicle (its script sets a fixed roll); whatever rotation it was
// given, it lands on its wheels where it stands or lies, heading the way it was, just clear of the
// ground.
void DynamicsWorld::right_vehicle(Body& b, Vehicle& v, Vec3& pos, Quat& rot) const {
  const btVector3 forward = b.body->getWorldTransform().getBasis().getColumn(2);
  const float yaw = std::atan2(forward.x(), forward.z());
  rot = Quat(std::cos(0.5f * yaw), 0.0f, std::sin(0.5f * yaw), 0.0f);
  const float reach = v.suspension_rest + v.wheel_radius - v.wheel_height;  // origin above the ground
  const float ground = surface_height(pos.x, pos.z).value_or(pos.y - reach);
  pos.y = ground + reach + 0.1f;  // just clear: the wheels drop onto their springs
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

// A vehicle placed lower than it stands on its wheels (a spawn point on the ground, say) is lifted until
// its wheels just touch: placed into a height field, a body would be pushed through it, not out.
void DynamicsWorld::stand_clear(const Vehicle& v, GameObject& object, Vec3& pos, Quat& rot) const {
  const float reach = v.suspension_rest + v.wheel_radius - v.wheel_height;
  const std::optional<float> ground = surface_height(pos.x, pos.z);
  if (!ground || pos.y >= *ground + reach) return;
  object.set_position(Vec3(pos.x, *ground + reach, pos.z));
  object.world_pose(pos, rot);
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
