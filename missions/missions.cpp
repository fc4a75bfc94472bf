#include "missions/missions.h"

#include "missions/finish_triggers.h"

namespace convoy {

void register_missions(Registry& r) {
  register_class<LevelComplete>(r, "LevelComplete");
  register_class<LevelComplete1>(r, "LevelComplete1");
  register_class<GameEnd>(r, "GameEnd");
}

}  // namespace convoy
