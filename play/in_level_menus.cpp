/*
 * Runs the in-level buttons by switching panels, the time scale and the sound volume, then loading
 * a scene where the button leaves the level. The leaving buttons share leave(), which must undo
 * the pause and the mute because both are engine-wide settings. The instruction overlay works
 * alone, on a delayed call.
 */
#include "play/in_level_menus.h"

#include "play/progress.h"
#include "play/scene_names.h"
#include "runtime/engine.h"

namespace convoy {

void UIManager::describe(ClassBuilder<UIManager>& c) {
  c.field("pausePanel", &UIManager::pausePanel)
      .field("WinPanel", &UIManager::WinPanel)
      .field("LosePanel", &UIManager::LosePanel)
      .field("Loading", &UIManager::Loading)
      .field("btnSound", &UIManager::btnSound);
  c.op("onClickPauseBtn", &UIManager::onClickPauseBtn)
      .op("OnClIckResume", &UIManager::OnClIckResume)
      .op("onClickRestart", &UIManager::onClickRestart)
      .op("onClickNext", &UIManager::onClickNext)
      .op("onClickHome", &UIManager::onClickHome);
}

void UIManager::onClickPauseBtn() {
  set_time_scale(0.0f);
  btnSound->play();
  pausePanel->set_active(true);
}

void UIManager::OnClIckResume() {
  btnSound->play();
  pausePanel->set_active(false);
  set_time_scale(1.0f);
}

// Leaving the level (restart, next, home) unmutes the game as the finish panels' buttons do: a win or
// a failure muted it, and the menu stays usable behind the panels.
void UIManager::leave() {
  set_time_scale(1.0f);
  set_listener_volume(1.0f);
}

void UIManager::onClickRestart() {
  btnSound->play();
  leave();
  Loading->set_active(true);
  load_scene(scene_name());
}

// Loads the same scene again, with the stored level raised first so that scripts reading it at
// start find the new number: 4 becomes 5. At the largest integer the addition stays put instead of
// wrapping.
void UIManager::onClickNext() {
  btnSound->play();
  leave();
  Loading->set_active(true);
  store().set_int(keys::kLevelSelected, saturating_add(store().get_int(keys::kLevelSelected), 1));
  set_time_scale(1.0f);
  load_scene(scene_name());
}

void UIManager::onClickHome() {
  btnSound->play();
  leave();
  Loading->set_active(true);
  load_scene(scene_names::kMainMenu);
}

// Reached by the name "Khtm" from the delayed call in on_start, so the name given in describe must
// match.
void InstructnOff::Khtm() {
  game_object().set_active(false);
  log("Insturction_Off");
  engine().destroy(game_object());
}

}  // namespace convoy
