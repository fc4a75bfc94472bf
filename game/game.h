#pragma once
// The game as a whole: the one place that registers every folder of scripts. A new folder of scripts
// is one line here.

namespace convoy {

class Registry;

// Registers every script class of the game with `registry` (the global one by default); running it
// again changes nothing.
void register_game(Registry& registry);
void register_game();

}  // namespace convoy
