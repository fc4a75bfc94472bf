/*
 * Ties the level-play script classes to text names in the registry, one call per class, with the
 * types coming from the play headers and no state kept here.
 */
#include "play/play.h"

#include "play/coin_counter.h"
#include "play/in_level_menus.h"
#include "play/level_controller.h"
#include "play/level_setup.h"
#include "play/loader_button.h"
#include "play/mission_timer.h"

namespace convoy {

// Each string repeats its class's C++ spelling, odd capitals included; a class added to this
// folder needs its own line.
void register_play(Registry& r) {
  register_class<COINcOUNTER>(r, "COINcOUNTER");
  register_class<GameHandler>(r, "GameHandler");
  register_class<GameHandler1>(r, "GameHandler1");
  register_class<TimeRequiredScript>(r, "TimeRequiredScript");
  register_class<LoaderBtn>(r, "LoaderBtn");
  register_class<LevelLoad>(r, "LevelLoad");
  register_class<LevelLoad1>(r, "LevelLoad1");
  register_class<LevelLoader>(r, "LevelLoader");
  register_class<LevelLoaderItem>(r, "LevelLoaderItem");
  register_class<Envmanager>(r, "Envmanager");
  register_class<SkyBoXess>(r, "SkyBoXess");
  register_class<loadOnTrucks>(r, "loadOnTrucks");
  register_class<SavePosition>(r, "SavePosition");
  register_class<PostionHandler>(r, "PostionHandler");
  register_class<UIManager>(r, "UIManager");
  register_class<InstructnOff>(r, "InstructnOff");
}

}  // namespace convoy
