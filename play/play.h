#pragma once
// The level play: progress keys, coin counter, level controllers, mission timer, level setup and the
// in-level menus. It may use the engine only: the game folders above it (missions/, frontend/) call it,
// never the other way round.

namespace convoy {

class Registry;

// Registers every script class of this folder.
void register_play(Registry& registry);

}  // namespace convoy
