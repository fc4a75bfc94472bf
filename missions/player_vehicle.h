#pragma once
// What mission scripts do to the player's vehicle and to volumes: the vehicle is the shown object
// tagged "Player", frozen by making its rigid body kinematic and released by making it dynamic.

#include "runtime/script.h"

namespace convoy {

// Freezes (true) or releases (false) whatever object is tagged "Player" now; a fault when none is
// shown or it has no rigid body.
void set_player_frozen(Engine& engine, bool frozen);

// The object's first box-shaped collider, or nullptr: the volume a script switches off.
Collider* find_box_collider(const GameObject& object);

}  // namespace convoy
