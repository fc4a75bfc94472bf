// The dynamics world's membership: what of the scene is in the Bullet world each step, and where.

#include <algorithm>

#include "dynamics/bullet_math.h"
#include "dynamics/dynamics_world.h"
#include "dynamics/world_entries.h"
#include "scene/object.h"

namespace convoy {

using namespace dynamics_detail;

// Each step this brings the Bullet world into line with the scene, in a fixed order. Dead parts
// leave first, then colliders are shared out again if the structure changed, then statics, terrain
// and bodies are matched to their scene objects. Every solid either belongs to a body, and becomes
// a piece of its compound shape, or has none and stands as a static rigid body of its own. The
// later passes dereference part handles unchecked, so they rely on the erasing done here.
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
      // Taken out before the erase below destroys the entry, since Bullet holds a bare pointer to
      // the rigid body.
      world_->removeRigidBody(s->object.get());
      s->in_world = false;
    }
  // A collider that went may be listed by its body: the lists are made again.
  if (std::erase_if(solids_, [](const auto& s) { return !s->part.get(); }) > 0) structure_dirty_ = true;
  if (structure_dirty_) assign_colliders();
  // The ground and the statics first: a vehicle placed this step is set down on them.
  sync_statics();
  sync_grounds();
  sync_bodies();
}

// Gives each collider to the nearest RigidBody at or above its object: the walk starts at the
// collider's own object and stops at the first one found. With no such owner the body stays null
// and sync_statics takes the collider over.
void DynamicsWorld::assign_colliders() {
  structure_dirty_ = false;
  for (auto& b : bodies_) b->solids.clear();
  for (auto& s : solids_) {
    const RigidBody* owner = nullptr;
    for (const GameObject* o = &s->part.get()->game_object(); o && !owner; o = o->parent())
      owner = o->find<RigidBody>();
    Body* body = nullptr;
    for (auto& b : bodies_)
      if (b->raw == owner) body = b.get();
    // A collider that was static until now must leave the world here, because sync_statics skips
    // solids that have a body and would leave a second copy behind.
    if (body && s->in_world) {
      world_->removeRigidBody(s->object.get());
      s->in_world = false;
    }
    s->body = body;
    if (body) body->solids.push_back(s.get());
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
    // A change of kind or dimensions makes a new shape and a new rigid body. The old one is out of
    // the world before it is replaced, and clearing in_world also makes the code below set the new
    // one's transform and add it.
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

// Expects the caller to have filled scratch and taken the body out of the world: the old shapes
// are freed here, while an existing btRigidBody keeps pointing at them until sync_bodies sets the
// new one.
void DynamicsWorld::rebuild_shape(Body& b) {
  b.pieces = b.scratch;
  b.children.clear();
  b.shape = std::make_unique<btCompoundShape>();
  for (const Piece& p : b.pieces) {
    b.children.push_back(make_shape(*p.collider));
    // Children are placed relative to the centre of mass, which is Bullet's body origin. An
    // unrotated piece at height 1 with its centre 0.5 up and a centre of mass at 0.4 lands at 1.1.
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
      for (Solid* s : b.solids) {
        const Collider& c = *s->part.get();
        if (!solid_now(c)) continue;
        Piece p{&c, c.shape, c.size, c.radius, c.center, Vec3(0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f)};
        placement_in(object, c.game_object(), p.pos, p.rot);
        b.scratch.push_back(p);
      }
    if (b.scratch.empty()) {
      // Only the membership ends: the rigid body, shape and pieces stay, so the same colliders
      // coming back are added again without a rebuild.
      remove_body(b);
      continue;
    }
    const bool reshaped = b.scratch != b.pieces || b.com != rb.center_of_mass || !b.body;
    if (reshaped || b.kinematic != rb.kinematic || b.mass != rb.mass) {
      // Worked out before remove_body clears in_world and while b.kinematic still holds the old
      // mode. A dynamic body whose mass alone changed keeps its motion; a reshaped one, or one
      // that was kinematic, is placed afresh at rest.
      const bool had_velocity = b.body && b.in_world && !b.kinematic && !reshaped;
      // Bullet chooses the collision filter group from the static and kinematic flags when a body
      // is added, so a change of mode needs a removal and a new add.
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
    // A kinematic body must not fall asleep, as its object may move it at any step.
    if (b.kinematic) b.body->setActivationState(DISABLE_DEACTIVATION);

    Vec3 pos;
    Quat rot;
    object.world_pose(pos, rot);
    // The comparison is exact and uses the local pose, so a parent's movement alone does not count
    // as the object being placed.
    const bool moved = object.local_position() != b.written_pos || object.local_rotation() != b.written_rot;
    Vehicle* vehicle = b.rig ? object.find<Vehicle>() : nullptr;
    if (moved && b.written && !b.kinematic && vehicle && (vehicle->flipped() || vehicle->flip_back))
      right_vehicle(b, *vehicle, pos, rot);
    else if ((moved || !b.written) && !b.kinematic && vehicle)
      stand_clear(*vehicle, object, pos, rot);
    // The request lasts for one sync, whether or not it was acted on.
    if (vehicle) vehicle->flip_back = false;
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
    // Added after the transform is set, so the body enters the broadphase where it belongs.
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

// Marks the terrains shown this step, creating entries for new ones, then sweeps out those left
// unmarked.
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
      // Bullet's heightfield shape reads the heights through a pointer and makes no copy, so the
      // entry shares ownership of the field for as long as the shape exists.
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
  // The plane stands in as ground only while no terrain is shown, and is added or removed just
  // when that changes.
  const bool want_plane = in_world == 0;
  if (want_plane != plane_in_world_) {
    if (want_plane)
      world_->addRigidBody(plane_.get());
    else
      world_->removeRigidBody(plane_.get());
    plane_in_world_ = want_plane;
  }
}

}  // namespace convoy
