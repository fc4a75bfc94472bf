/*
 * Steps through cars and characters, records an environment and spins display objects. CarHandler
 * stores its position at every step, while Character_Sel stores nothing until Select. ModeManager
 * records the environment and loads no scene itself. Turntable takes no part in the picking and
 * turns its own object each frame.
 */
#include "frontend/pickers.h"

#include <fmt/format.h>

#include "play/progress.h"
#include "play/scene_names.h"
#include "runtime/engine.h"

namespace convoy {

void CarHandler::describe(ClassBuilder<CarHandler>& c) {
  c.field("Cars", &CarHandler::Cars)
      .field("rightbtn", &CarHandler::rightbtn)
      .field("leftbtn", &CarHandler::leftbtn);
  c.op("VehicleSelectionRight", &CarHandler::VehicleSelectionRight)
      .op("VehicleSelectionLeft", &CarHandler::VehicleSelectionLeft)
      .op("LevelSelection", &CarHandler::LevelSelection)
      .op("BackTOMenu", &CarHandler::BackTOMenu);
}

// Puts the stored car back to 0 on each entry, so a pick from an earlier visit doesn't carry over.
void CarHandler::on_start() { store().set_int(keys::kPlayerSelect, 0); }

void CarHandler::VehicleSelectionRight() {
  if (index == Cars.size() - 1) return;
  leftbtn->set_active(true);
  // The old car is hidden before index moves, since index is what names it.
  Cars[index]->set_active(false);
  ++index;
  Cars[index]->set_active(true);
  store().set_int(keys::kPlayerSelect, index);
  // The arrow goes by kLastPosition and the stop at the top by the list's length, so a change to
  // the car list concerns both.
  if (index == kLastPosition) {
    rightbtn->set_active(false);
    leftbtn->set_active(true);
  }
}

void CarHandler::VehicleSelectionLeft() {
  if (index <= 0) return;
  rightbtn->set_active(true);
  --index;
  Cars[index]->set_active(true);
  store().set_int(keys::kPlayerSelect, index);
  // index has already moved, so the car just left is index + 1: going from 2 to 1 hides car 2.
  Cars[index + 1]->set_active(false);
  log(fmt::format("Current Car{}", index));
  if (index == 0) leftbtn->set_active(false);
}

void CarHandler::LevelSelection() {
  int32_t& current = values<CarHandler>().currentCar;
  current = index;
  log(fmt::format("Selected Car{}", current));
  load_scene(scene_names::kLevelSelection);
}

void CarHandler::BackTOMenu() { load_scene(scene_names::kMyMenu); }

void Character_Sel::describe(ClassBuilder<Character_Sel>& c) {
  c.field("Characters", &Character_Sel::Characters)
      .field("Left", &Character_Sel::Left)
      .field("right", &Character_Sel::right)
      .field("ChrObj", &Character_Sel::ChrObj)
      .field("lvlSelectionPanel", &Character_Sel::lvlSelectionPanel)
      .field("CharacterSlctPanel", &Character_Sel::CharacterSlctPanel)
      .field("carSelectPanel", &Character_Sel::carSelectPanel)
      .field("CarObj", &Character_Sel::CarObj)
      .field("btnSound", &Character_Sel::btnSound);
  c.op("Left_Button", &Character_Sel::Left_Button)
      .op("Right_Button", &Character_Sel::Right_Button)
      .op("Select", &Character_Sel::Select)
      .op("onClIckBack", &Character_Sel::onClIckBack);
}

void Character_Sel::on_start() {
  Left->set_active(false);
  ChrObj->set_active(true);
}

void Character_Sel::Right_Button() {
  // count is the character on show, 0 or 1; a press that can't move returns before the sound and
  // the swap.
  if (count != 0) return;
  btnSound->play();
  Characters[1]->set_active(true);
  Characters[0]->set_active(false);
  right->set_active(false);
  Left->set_active(true);
  count = 1;
}

void Character_Sel::Left_Button() {
  if (count != 1) return;
  btnSound->play();
  Characters[0]->set_active(true);
  Characters[1]->set_active(false);
  right->set_active(true);
  Left->set_active(false);
  count = 0;
}

void Character_Sel::go_to_levels(int32_t character) {
  store().set_int(keys::kCharacter, character);
  lvlSelectionPanel->set_active(true);
  CharacterSlctPanel->set_active(false);
  ChrObj->set_active(false);
}

// Each character is tested by its own shown flag, after the step for the other may have run.
void Character_Sel::Select() {
  btnSound->play();
  // The pick comes from what is shown, not from count; with neither character active only the
  // sound plays.
  if (Characters[0]->active_self()) go_to_levels(0);
  if (Characters[1]->active_self()) go_to_levels(1);
}

void Character_Sel::onClIckBack() {
  btnSound->play();
  carSelectPanel->set_active(true);
  CarObj->set_active(true);
  CharacterSlctPanel->set_active(false);
  ChrObj->set_active(false);
}

void ModeManager::describe(ClassBuilder<ModeManager>& c) {
  c.field("EnvModes", &ModeManager::EnvModes);
  c.op("SimpleEnv", &ModeManager::SimpleEnv).op("SnowEnv", &ModeManager::SnowEnv);
}

void ModeManager::choose(int32_t env) {
  countEnv = env;
  store().set_int(keys::kEnv, env);
  log(fmt::format("Env selected = {}", store().get_int(keys::kEnv)));
}

template <class Self, int kAxis>
void Turntable<Self, kAxis>::on_frame() {
  Vec3 turn(0.0f);
  // Scaling by the frame's time keeps the speed the same at any frame rate: a rotspeed of 30 adds
  // 0.5 in a frame of 1/60 second.
  turn[kAxis] = delta_time() * static_cast<float>(rotspeed);
  game_object().rotate_self(turn);
}
// The body of on_frame lives in this file, so each turntable class is instantiated here for other
// files to link against; axis 1 is y and 2 is z.
template class Turntable<CarRotation, 1>;
template class Turntable<CarRotation1, 2>;

}  // namespace convoy
