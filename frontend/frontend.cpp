#include "frontend/frontend.h"

#include "frontend/level_handler.h"

namespace convoy {

void register_frontend(Registry& r) { register_class<LevelHandler>(r, "LevelHandler"); }

}  // namespace convoy
