#pragma once
// Registers every script class of the game with the global registry (idempotent).

namespace convoy {

void register_game_scripts();

}  // namespace convoy
