#include "runtime/vehicles.h"

#include <algorithm>
#include <cmath>

#include "core/reserve.h"
#include "physics/overlap.h"
#include "scene/object.h"
#include "scene/parts.h"

namespace convoy {

namespace {

constexpr const char* kControlNames[] = {"left", "right", "accelerate", "brake"};

// Drops the entries whose part went, keeping the order of the rest.
template <class T>
void prune(std::vector<Ref<T>>& list) {
  std::erase_if(list, [](const Ref<T>& r) { return !r.get(); });
}

bool pressed(const Ref<Button>& button) {
  const Button* b = button.get();
  return b && b->held && b->interactable && b->game_object().shown();
}

// Eases towards `target` by at most `step`.
float approach(float value, float target, float step) {
  return value < target ? std::min(value + step, target) : std::max(value - step, target);
}

}  // namespace

const char* control_name(DriveControl control) { return kControlNames[static_cast<std::size_t>(control)]; }

std::optional<DriveControl> control_by_name(std::string_view name) {
  for (std::size_t i = 0; i < static_cast<std::size_t>(DriveControl::kCount); ++i)
    if (name == kControlNames[i]) return static_cast<DriveControl>(i);
  return std::nullopt;
}

void Vehicles::on_part_added(Part& part) {
  if (part.type_key() == part_type_key<Vehicle>()) vehicles_.emplace_back(&static_cast<Vehicle&>(part));
  if (part.type_key() == part_type_key<Collider>()) {
    // From the object at hand: the one-argument handle finds world and id through three calls out of line.
    const GameObject& o = part.game_object();
    colliders_.emplace_back(&static_cast<Collider&>(part), &o.world(), o.id());
  }
}

void Vehicles::reserve(std::size_t colliders) { reserve_more(colliders_, colliders); }

void Vehicles::step(float dt) {
  if (!(dt > 0.0f) || vehicles_.empty()) return;
  bool gone = false;
  for (const Ref<Vehicle>& ref : vehicles_) {
    Vehicle* v = ref.get();
    if (!v) {
      gone = true;
      continue;
    }
    if (v->game_object().shown()) drive(*v, dt);
  }
  if (gone) prune(vehicles_);
}

void Vehicles::drive(Vehicle& v, float dt) {
  GameObject& object = v.game_object();
  if (const RigidBody* body = object.find<RigidBody>(); body && body->kinematic) {
    v.speed = 0.0f;
    return;
  }
  const bool left = held(DriveControl::kSteerLeft) || pressed(v.steer_left);
  const bool right = held(DriveControl::kSteerRight) || pressed(v.steer_right);
  const bool gas = held(DriveControl::kAccelerate) || pressed(v.accelerate);
  const bool brake = held(DriveControl::kBrake) || pressed(v.brake);

  // Braking stops a moving vehicle first; held on at a standstill it backs up.
  if (gas && !brake) {
    v.speed = v.speed < 0.0f ? approach(v.speed, 0.0f, v.braking * dt)
                             : approach(v.speed, v.max_speed, v.acceleration * dt);
  } else if (brake && !gas) {
    v.speed = v.speed > 0.0f ? approach(v.speed, 0.0f, v.braking * dt)
                             : approach(v.speed, -v.reverse_speed, v.acceleration * dt);
  } else {
    v.speed = approach(v.speed, 0.0f, 0.25f * v.braking * dt);  // rolling to a stop
  }
  if (v.speed == 0.0f) return;

  // A standing vehicle does not turn; the turn builds up over the first part of the speed range and
  // runs the other way when reversing, as a car's does.
  const float steer = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
  const float grip = std::min(1.0f, std::fabs(v.speed) / std::max(0.25f * v.max_speed, 1e-3f));
  const float yaw = steer * v.turn_rate * grip * dt * (v.speed > 0.0f ? 1.0f : -1.0f);

  const Vec3 old_position = object.position();
  const Quat old_rotation = object.rotation();
  const Quat rotation = glm::normalize(axis_angle_degrees(kUp, yaw) * old_rotation);
  object.set_rotation(rotation);
  object.set_position(old_position + rotation * kForward * (v.speed * dt));
  if (blocked(v, old_position, old_rotation)) {
    object.set_rotation(old_rotation);
    object.set_position(old_position);
    v.speed = 0.0f;
  }
}

// The vehicle's own solid colliders are found in its own subtree (a handful of objects) and their
// shapes made once; each other solid collider's shape is made once and tested against them. Rejected:
// asking every collider of the scene whether it belongs to the vehicle, which walked parents for all
// of them for each of the vehicle's colliders, every frame.
bool Vehicles::blocked(Vehicle& v, Vec3 old_position, Quat old_rotation) {
  GameObject& root = v.game_object();
  own_.clear();
  collect_own(root);
  if (own_.empty()) return false;
  own_shapes_.clear();
  for (const Collider* c : own_) own_shapes_.push_back(shape_in_world(*c));
  bool have_old = false;
  bool dead = false;
  for (const Ref<Collider>& other_ref : colliders_) {
    const Collider* other = other_ref.get();
    if (!other) {
      dead = true;
      continue;
    }
    if (other->trigger || !other->enabled || !other->game_object().shown()) continue;
    if (std::find(own_.begin(), own_.end(), other) != own_.end()) continue;
    const ShapeInWorld b = shape_in_world(*other);
    const float rb = bounding_radius(b);
    for (std::size_t i = 0; i < own_.size(); ++i) {
      const ShapeInWorld& a = own_shapes_[i];
      const float reach = bounding_radius(a) + rb;
      const Vec3 d = b.center - a.center;
      if (glm::dot(d, d) > reach * reach || !overlaps(a, b)) continue;
      // Only a new overlap stops the vehicle: one that began inside a solid (placed there by a
      // script or a scene) may drive out of it rather than stay stuck for good.
      if (!have_old) {
        const Vec3 new_position = root.position();
        const Quat new_rotation = root.rotation();
        root.set_rotation(old_rotation);
        root.set_position(old_position);
        old_shapes_.clear();
        for (const Collider* c : own_) old_shapes_.push_back(shape_in_world(*c));
        root.set_rotation(new_rotation);
        root.set_position(new_position);
        have_old = true;
      }
      if (!overlaps(old_shapes_[i], b)) return true;
    }
  }
  // Scenes come and go: handles of colliders that went are dropped once one is seen.
  if (dead) prune(colliders_);
  return false;
}

void Vehicles::collect_own(const GameObject& object) {
  if (!object.shown()) return;
  for (const auto& part : object.parts()) {
    if (part->type_key() != part_type_key<Collider>()) continue;
    const auto& c = static_cast<const Collider&>(*part);
    if (!c.trigger && c.enabled) own_.push_back(&c);
  }
  for (const GameObject* child : object.children()) collect_own(*child);
}

}  // namespace convoy
