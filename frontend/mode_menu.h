#pragma once
// The mode menus: the level list of one level set each. `Main` serves the first set, `Main1` the
// second (snow); they differ only in what `ModeSet` holds. A level button is released when its key
// (the set's prefix followed by the level number) holds 1; a picked level is stored at once and `load`
// goes on to the set's level scene after the set's wait.

#include <cstdint>
#include <string_view>

#include "play/progress.h"
#include "play/scene_names.h"
#include "runtime/script.h"

namespace convoy {

// What tells the two mode menus apart.
struct ModeSet {
  std::string_view release_prefix;  // release keys: prefix + level number
  std::string_view selected_key;    // where SelectLevel stores the pick
  const char* select_line;          // the debug line SelectLevel writes before storing, or none
  double wait_seconds;              // startScene's wait before the load
  std::string_view scene;           // the set's level scene
};

inline constexpr ModeSet kFirstMode{keys::kLevelPrefix, keys::kLevelSelected, nullptr, 0.1,
                                    scene_names::kMyGaMe};
inline constexpr ModeSet kSnowMode{keys::kLevel1Prefix, keys::kLevelSelected1, "Level selected snow", 2.0,
                                   scene_names::kMyGaMe1};

class ModeMenu : public Script {
 public:
  Ref<GameObject> loadingPanl;
  Ref<GameObject> BtnNext;
  List<Ref<GameObject>> LevelButtons;
  List<Ref<GameObject>> LevelImages;
  Ref<Text> Coins;

  void SelectLevel(int32_t level);
  void load();
  void CharacterSelectFunction(int32_t sellectedNum);
  void yes();
  void MoreGames();
  void RateUs();
  // Kept without an effect of their own: the scene's bindings do the navigation beside them.
  void Onplay() {}
  void back1() {}
  void onClickCarSelect() {}
  void onQuit() {}
  void No() {}

  const ModeSet& mode() const { return set_; }

 protected:
  explicit ModeMenu(const ModeSet& set) : set_(set) {}
  void enter();
  template <class T>
  static void describe_common(ClassBuilder<T>& c);

 private:
  void Update_Coins();
  Routine startScene();

  const ModeSet& set_;
  int32_t temp = 0;
};

template <class Self, const ModeSet& kSet>
class ModeMenuTwin : public ModeMenu {
 public:
  struct ClassValues {
    int32_t PlayerNum = 0;  // used by no operation
  };
  ModeMenuTwin() : ModeMenu(kSet) {}
  static void describe(ClassBuilder<Self>& c) { describe_common(c); }
  void on_start() { enter(); }
};

class Main : public ModeMenuTwin<Main, kFirstMode> {};
class Main1 : public ModeMenuTwin<Main1, kSnowMode> {};

template <class T>
void ModeMenu::describe_common(ClassBuilder<T>& c) {
  c.field("loadingPanl", &ModeMenu::loadingPanl)
      .field("BtnNext", &ModeMenu::BtnNext)
      .field("LevelButtons", &ModeMenu::LevelButtons)
      .field("LevelImages", &ModeMenu::LevelImages)
      .field("Coins", &ModeMenu::Coins);
  c.op("SelectLevel", &ModeMenu::SelectLevel)
      .op("load", &ModeMenu::load)
      .op("CharacterSelectFunction", &ModeMenu::CharacterSelectFunction)
      .op("yes", &ModeMenu::yes)
      .op("MoreGames", &ModeMenu::MoreGames)
      .op("RateUs", &ModeMenu::RateUs)
      .op("Onplay", &ModeMenu::Onplay)
      .op("back1", &ModeMenu::back1)
      .op("onClickCarSelect", &ModeMenu::onClickCarSelect)
      .op("onQuit", &ModeMenu::onQuit)
      .op("No", &ModeMenu::No);
}

}  // namespace convoy
