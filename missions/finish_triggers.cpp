#include "missions/finish_triggers.h"

#include "runtime/engine.h"

namespace convoy {

void GameEnd::on_trigger_enter(GameObject& other) {
  if (other.tag() != "Vehicle") return;
  for (const auto& part : game_object().parts()) {
    if (part->type_key() != part_type_key<Collider>()) continue;
    auto& collider = static_cast<Collider&>(*part);
    if (collider.shape != Collider::Shape::kBox) continue;
    collider.enabled = false;
    break;
  }
  log("lag gya");
  call_later("end", 1.0);
}

}  // namespace convoy
