/*
 * Ties the front end's script classes to the names they are registered under, in one call on the
 * given registry. Each name is the class's own C++ name, and shared bases such as `ModeMenu` and
 * `Turntable` are left out: only the concrete classes built on them are registered.
 */
#include "frontend/frontend.h"

#include "frontend/button_actions.h"
#include "frontend/level_handler.h"
#include "frontend/main_menu.h"
#include "frontend/mode_menu.h"
#include "frontend/pickers.h"
#include "frontend/vehicle_shop.h"

namespace convoy {

void register_frontend(Registry& r) {
  register_class<MyMenu>(r, "MyMenu");
  register_class<ReadPolicyScript>(r, "ReadPolicyScript");
  register_class<moregames>(r, "moregames");
  register_class<LevelHandler>(r, "LevelHandler");
  register_class<Main>(r, "Main");
  register_class<Main1>(r, "Main1");
  register_class<Car_Selection>(r, "Car_Selection");
  register_class<Car_Selection1>(r, "Car_Selection1");
  register_class<CarHandler>(r, "CarHandler");
  register_class<CarRotation>(r, "CarRotation");
  register_class<CarRotation1>(r, "CarRotation1");
  register_class<Character_Sel>(r, "Character_Sel");
  register_class<ModeManager>(r, "ModeManager");
  register_class<ButtonActions>(r, "ButtonActions");
}

}  // namespace convoy
