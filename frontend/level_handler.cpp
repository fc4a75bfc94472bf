/*
 * Turns a press on one of twenty level buttons into a class-wide level choice and a scene load.
 * The buttons' operations all end in choose, while on_start hides locks by stored progress.
 */
#include "frontend/level_handler.h"

#include <string>
#include <utility>

#include "play/progress.h"
#include "play/scene_names.h"
#include "runtime/engine.h"

namespace convoy {

namespace {

template <int32_t... I>
void describe_levels(ClassBuilder<LevelHandler>& c, std::integer_sequence<int32_t, I...>) {
  (c.op("Level_" + std::to_string(I + 1), &LevelHandler::Level_<I + 1>), ...);
}

}  // namespace

void LevelHandler::describe(ClassBuilder<LevelHandler>& c) {
  c.field("MainLoading", &LevelHandler::MainLoading).field("lockImages", &LevelHandler::lockImages);
  describe_levels(c, std::make_integer_sequence<int32_t, kLevels>{});
  c.op("BackCarSelections", &LevelHandler::BackCarSelections);
}

void LevelHandler::on_start() {
  const int32_t earned = store().get_int(keys::kCount1);
  // A stored 3 hides images 0 to 2; a larger count stops at the list's end.
  for (int32_t i = 0; i < earned && i < lockImages.size(); ++i) lockImages[i]->set_active(false);
}

void LevelHandler::choose(int32_t level) {
  MainLoading->set_active(true);
  load_scene(scene_names::kFirstLevelSetIndex);
  LevelHandlerValues& choice = values<LevelHandler>();
  choice.levelNo1 = level;
  choice.present_levelNo1 = true;
}

void LevelHandler::BackCarSelections() { load_scene(scene_names::kCarSelection); }

}  // namespace convoy
