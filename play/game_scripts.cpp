#include "play/game_scripts.h"

namespace convoy {

void register_game_scripts() {}

}  // namespace convoy
