/*
 * Switches the vehicle's rigid body between kinematic and dynamic and finds box colliders, keeping
 * no state between calls.
 */
#include "missions/player_vehicle.h"

#include "runtime/engine.h"

namespace convoy {

void set_player_frozen(Engine& engine, bool frozen) {
  engine.require_with_tag("Player").get<RigidBody>().kinematic = frozen;
}

Collider* find_box_collider(const GameObject& object) {
  for (const auto& part : object.parts()) {
    // The type key match is what makes the static_cast below valid.
    if (part->type_key() != part_type_key<Collider>()) continue;
    auto& collider = static_cast<Collider&>(*part);
    if (collider.shape == Collider::Shape::kBox) return &collider;
  }
  return nullptr;
}

}  // namespace convoy
