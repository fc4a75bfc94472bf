/*
 * Turns held controls and on-screen buttons into the steering, gas and brake each shown vehicle
 * wants. on_part_added collects weak handles, and step walks them, asking on behalf of shown
 * vehicles and dropping handles that no longer resolve.
 */
#include "runtime/vehicles.h"

#include "scene/object.h"
#include "scene/parts.h"

namespace convoy {

namespace {

// Indexed by DriveControl, so the order must match the enum; kCount has no entry here.
constexpr const char* kControlNames[] = {"left", "right", "accelerate", "brake"};

bool pressed(const Ref<Button>& button) {
  const Button* b = button.get();
  return b && b->held && b->interactable && b->game_object().shown();
}

}  // namespace

const char* control_name(DriveControl control) { return kControlNames[static_cast<std::size_t>(control)]; }

std::optional<DriveControl> control_by_name(std::string_view name) {
  for (std::size_t i = 0; i < static_cast<std::size_t>(DriveControl::kCount); ++i)
    if (name == kControlNames[i]) return static_cast<DriveControl>(i);
  return std::nullopt;
}

void Vehicles::on_part_added(Part& part) {
  if (part.type_key() != part_type_key<Vehicle>()) return;
  const GameObject& o = part.game_object();
  vehicles_.emplace_back(&static_cast<Vehicle&>(part), &o.world(), o.id());
}

void Vehicles::step(float dt) {
  // Written as !(dt > 0) so that a NaN step is refused along with zero and negative ones.
  if (!(dt > 0.0f) || vehicles_.empty()) return;
  bool gone = false;
  for (const Ref<Vehicle>& ref : vehicles_) {
    Vehicle* v = ref.get();
    if (!v) {
      // Only noted here: erasing inside the loop would invalidate its iterators.
      gone = true;
      continue;
    }
    if (v->game_object().shown()) ask(*v);
  }
  // Scenes come and go: handles of vehicles that went are dropped once one is seen.
  if (gone) std::erase_if(vehicles_, [](const Ref<Vehicle>& r) { return !r.get(); });
}

void Vehicles::ask(Vehicle& v) {
  if (const RigidBody* body = v.game_object().find<RigidBody>(); body && body->kinematic) {
    v.want_steer = v.want_gas = v.want_brake = 0.0f;
    return;
  }
  const bool left = held(DriveControl::kSteerLeft) || pressed(v.steer_left);
  const bool right = held(DriveControl::kSteerRight) || pressed(v.steer_right);
  // Left alone gives -1, right alone 1, and both together cancel to 0.
  v.want_steer = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
  v.want_gas = held(DriveControl::kAccelerate) || pressed(v.accelerate) ? 1.0f : 0.0f;
  v.want_brake = held(DriveControl::kBrake) || pressed(v.brake) ? 1.0f : 0.0f;
}

}  // namespace convoy
