/*
 * Turns a "Vehicle" entry into a delayed win, first switching off any box collider found against
 * repeat entries.
 */
#include "missions/finish_triggers.h"

#include "missions/player_vehicle.h"
#include "runtime/engine.h"

namespace convoy {

void GameEnd::on_trigger_enter(GameObject& other) {
  if (other.tag() != "Vehicle") return;
  if (Collider* volume = find_box_collider(game_object())) volume->enabled = false;
  log("lag gya");
  call_later("end", 1.0);
}

}  // namespace convoy
