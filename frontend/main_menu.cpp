/*
 * Runs the menu's panels, store links and stored consent answers. Most operations swap one panel
 * for another or hand off to the engine to load a scene, quit or open a page. The two consent
 * panels keep their answers under separate store keys and read them back in on_start, so an answer
 * given now decides what shows on the next entry.
 */
#include "frontend/main_menu.h"

#include <string>

#include "ads/ads_manager.h"
#include "play/progress.h"
#include "play/scene_names.h"
#include "runtime/engine.h"

namespace convoy {

void open_store_page(Engine& engine, std::string_view config_key) {
  engine.app().open_url(engine.config_value(config_key));
}

void MyMenu::describe(ClassBuilder<MyMenu>& c) {
  c.field("Menupanel", &MyMenu::Menupanel)
      .field("Quitpanel", &MyMenu::Quitpanel)
      .field("adpanel", &MyMenu::adpanel)
      .field("Policy", &MyMenu::Policy)
      .field("Coins", &MyMenu::Coins);
  c.op("PlayGame", &MyMenu::PlayGame)
      .op("QuitGame", &MyMenu::QuitGame)
      .op("Yes", &MyMenu::Yes)
      .op("No", &MyMenu::No)
      .op("Addbtnpnl", &MyMenu::Addbtnpnl)
      .op("NoAdd", &MyMenu::NoAdd)
      .op("MoreGames", &MyMenu::MoreGames)
      .op("RateUs", &MyMenu::RateUs)
      .op("RetryGame", &MyMenu::RetryGame)
      .op("Agree_DisAgree", &MyMenu::Agree_DisAgree)
      .op("Update_Coins", &MyMenu::Update_Coins)
      .op("Adcall", &MyMenu::Adcall)
      .op("RewardAd", &MyMenu::RewardAd);
}

void MyMenu::on_start() {
  // Without a reachable ads manager the banner step is the one fault; the menu still sets up its
  // policy panel rather than losing the rest of its entry to it.
  attempt("on_start", [&] { AdsManager::Instance(engine())->ShowBannerTopLeft(); });
  // Every stored value but 1 shows the panel; Agree_DisAgree writes the 1 that keeps it hidden.
  Policy->set_active(store().get_int(keys::kPanel) != 1);
  // The string is the operation's name as registered in describe, so the two change together.
  call_later("Adcall", 1.0);
}

void MyMenu::PlayGame() {
  log("Go To carselection");
  load_scene(scene_names::kLevelSelection1);
}

void MyMenu::QuitGame() {
  log("Quit");
  Menupanel->set_active(false);
  Quitpanel->set_active(true);
}

void MyMenu::Yes() { engine().app().quit(); }

void MyMenu::No() {
  Quitpanel->set_active(false);
  Menupanel->set_active(true);
}

void MyMenu::Addbtnpnl() {
  adpanel->set_active(true);
  Menupanel->set_active(false);
}

void MyMenu::NoAdd() {
  adpanel->set_active(false);
  Menupanel->set_active(true);
}

void MyMenu::MoreGames() { open_store_page(engine(), store_pages::kPublisher); }
void MyMenu::RateUs() { open_store_page(engine(), store_pages::kGame); }
// Reloads whichever scene is running, by its index, so no scene name is tied in here.
void MyMenu::RetryGame() { load_scene(scene_index()); }

void MyMenu::Agree_DisAgree() {
  // Stores 1 without taking an answer, so the panel stays away whichever button led here.
  store().set_int(keys::kPanel, 1);
  Policy->set_active(false);
}

// Runs every frame from on_frame, so a balance changed elsewhere shows without a call from there.
void MyMenu::Update_Coins() {
  temp = store().get_int(keys::kCoincount);
  Coins->text = std::to_string(temp);
}

void ReadPolicyScript::describe(ClassBuilder<ReadPolicyScript>& c) {
  c.field("announcementPanel", &ReadPolicyScript::announcementPanel)
      .field("readPolicyPanel", &ReadPolicyScript::readPolicyPanel);
  c.op("Agree", &ReadPolicyScript::Agree)
      .op("DisAgree", &ReadPolicyScript::DisAgree)
      .op("ReadPolicy", &ReadPolicyScript::ReadPolicy)
      .op("Ok", &ReadPolicyScript::Ok);
}

void ReadPolicyScript::on_start() { announcementPanel->set_active(store().get_int(keys::kAgree) != 1); }

void ReadPolicyScript::Agree() {
  announcementPanel->set_active(false);
  store().set_int(keys::kAgree, 1);
}

// Closes the panel for this visit: the stored 0 is not 1, so on_start shows it again next time.
void ReadPolicyScript::DisAgree() {
  announcementPanel->set_active(false);
  store().set_int(keys::kAgree, 0);
}

void ReadPolicyScript::ReadPolicy() { readPolicyPanel->set_active(true); }
void ReadPolicyScript::Ok() { readPolicyPanel->set_active(false); }

void moregames::describe(ClassBuilder<moregames>& c) {
  c.field("ClickButtonSound", &moregames::ClickButtonSound);
  c.op("MoreGames", &moregames::MoreGames)
      .op("RateUs", &moregames::RateUs)
      .op("SoundButtonOff", &moregames::SoundButtonOff);
}

void moregames::click_sound() {
  // The object is switched on before the page opens and off a second later by SoundButtonOff,
  // named here as describe registers it.
  ClickButtonSound->set_active(true);
  call_later("SoundButtonOff", 1.0);
}

void moregames::MoreGames() {
  click_sound();
  open_store_page(engine(), store_pages::kPublisher);
}

void moregames::RateUs() {
  click_sound();
  open_store_page(engine(), store_pages::kOtherGame);
}

void moregames::SoundButtonOff() { ClickButtonSound->set_active(false); }

}  // namespace convoy
