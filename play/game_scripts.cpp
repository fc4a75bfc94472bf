/*
 * Puts the level play's script classes into the registry, each under a string equal to its class
 * name.
 */
#include "play/game_scripts.h"

#include "frontend/level_handler.h"
#include "missions/finish_triggers.h"
#include "play/coin_counter.h"
#include "play/in_level_menus.h"
#include "play/level_controller.h"
#include "play/level_setup.h"
#include "play/mission_timer.h"

namespace convoy {

void register_game_scripts() {
  // Twins over a shared base, such as GameHandler and GameHandler1, are registered one by one
  // because each is a class of its own with separate class-wide values. A new script class needs
  // its own line here to be registered by this function.
  register_class<COINcOUNTER>("COINcOUNTER");
  register_class<GameHandler>("GameHandler");
  register_class<GameHandler1>("GameHandler1");
  register_class<TimeRequiredScript>("TimeRequiredScript");
  register_class<LevelLoad>("LevelLoad");
  register_class<LevelLoad1>("LevelLoad1");
  register_class<LevelLoader>("LevelLoader");
  register_class<LevelLoaderItem>("LevelLoaderItem");
  register_class<Envmanager>("Envmanager");
  register_class<SkyBoXess>("SkyBoXess");
  register_class<loadOnTrucks>("loadOnTrucks");
  register_class<SavePosition>("SavePosition");
  register_class<PostionHandler>("PostionHandler");
  register_class<UIManager>("UIManager");
  register_class<InstructnOff>("InstructnOff");
  register_class<LevelComplete>("LevelComplete");
  register_class<LevelComplete1>("LevelComplete1");
  register_class<GameEnd>("GameEnd");
  register_class<LevelHandler>("LevelHandler");
}

}  // namespace convoy
