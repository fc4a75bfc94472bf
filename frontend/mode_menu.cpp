/*
 * Drives a level list from the ModeSet it was given. enter releases buttons by stored keys,
 * SelectLevel stores the pick, and load shows the loading panel and starts the routine that
 * changes scene. The pick travels through the store, not as an argument to the load.
 */
#include "frontend/mode_menu.h"

#include <string>

#include "frontend/main_menu.h"
#include "play/level_choice.h"
#include "runtime/engine.h"

namespace convoy {

void ModeMenu::enter() {
  // The player picks by the stored selection here, so the twenty-level screen's choice stops playing.
  values<LevelHandlerValues>().present_levelNo1 = false;
  log("Add ON Start Level");
  Update_Coins();
  set_time_scale(1.0f);
  for (int32_t j = 0; j < LevelButtons.size(); ++j) {
    // Entry 0 belongs to level 2: j = 0 tests the prefix followed by 2, and level 1 has no key
    // tested here.
    if (store().get_int(keys::unlock_key(set_.release_prefix, j + 2)) != 1) continue;
    LevelButtons[j]->get<Button>().interactable = true;
    LevelImages[j]->set_active(false);
  }
}

void ModeMenu::Update_Coins() {
  temp = store().get_int(keys::kCoincount);
  Coins->text = std::to_string(temp);
}

void ModeMenu::SelectLevel(int32_t level) {
  BtnNext->set_active(true);
  if (set_.select_line) log(set_.select_line);
  store().set_int(set_.selected_key, level);
}

void ModeMenu::load() {
  log("Load");
  loadingPanl->set_active(true);
  start_routine("startScene", startScene());
}

Routine ModeMenu::startScene() {
  // The routine is suspended rather than blocking, so frames go on while the loading panel is up.
  co_await wait_seconds(set_.wait_seconds);
  log("Load");
  load_scene(set_.scene);
}

void ModeMenu::CharacterSelectFunction(int32_t sellectedNum) { store().set_int(keys::kPlayer, sellectedNum); }
void ModeMenu::yes() { engine().app().quit(); }
void ModeMenu::MoreGames() { open_store_page(engine(), store_pages::kOtherDeveloper); }
void ModeMenu::RateUs() { open_store_page(engine(), store_pages::kOtherGame); }

}  // namespace convoy
