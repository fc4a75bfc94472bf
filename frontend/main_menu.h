#pragma once
// The main menu ("MyMenu"): coin label, play, quit confirmation, ad-offer panel, store links and the
// policy panel kept by "panel"; the second consent panel kept by "Agree"; and the store links that
// sound a click object for a second.

#include <cstdint>

#include "runtime/script.h"

namespace convoy {

class MyMenu : public Script {
 public:
  struct ClassValues {
    Ref<MyMenu> instance;  // the menu created last; read by no other script
  };

  Ref<GameObject> Menupanel;
  Ref<GameObject> Quitpanel;
  Ref<GameObject> adpanel;
  Ref<GameObject> Policy;
  Ref<Text> Coins;

  static void describe(ClassBuilder<MyMenu>& c);
  void on_create() { values<MyMenu>().instance = this; }
  void on_start();
  void on_frame() { Update_Coins(); }

  void PlayGame();
  void QuitGame();
  void Yes();
  void No();
  void Addbtnpnl();
  void NoAdd();
  void MoreGames();
  void RateUs();
  void RetryGame();
  void Agree_DisAgree();
  void Update_Coins();
  // Kept without an effect of their own: the scene's bindings do whatever goes with them.
  void Adcall() {}
  void RewardAd() {}

 private:
  int32_t temp = 0;
};

class ReadPolicyScript : public Script {
 public:
  Ref<GameObject> announcementPanel;
  Ref<GameObject> readPolicyPanel;

  static void describe(ClassBuilder<ReadPolicyScript>& c);
  void on_start();
  void Agree();
  void DisAgree();
  void ReadPolicy();
  void Ok();
};

class moregames : public Script {
 public:
  Ref<GameObject> ClickButtonSound;

  static void describe(ClassBuilder<moregames>& c);
  void MoreGames();
  void RateUs();
  void SoundButtonOff();

 private:
  void click_sound();
};

// Opens a store page named by its configuration key; an address missing from the configuration is
// refused (and logged) by the app services like any other that is not http or https.
void open_store_page(Engine& engine, std::string_view config_key);

namespace store_pages {
inline constexpr std::string_view kGame = "store.gamePage";
inline constexpr std::string_view kPublisher = "store.publisherPage";
inline constexpr std::string_view kOtherDeveloper = "store.otherDeveloperPage";
inline constexpr std::string_view kOtherGame = "store.otherGamePage";
}  // namespace store_pages

}  // namespace convoy
