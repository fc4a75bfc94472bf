/*
 * Runs the level menus Main and Main1 in an Engine and checks what they leave in the store, the
 * log and the scene name. A builder wires a menu's buttons, lock images and panels before the
 * first step, because the menu's entry code runs in that step and opens entries from the stored
 * keys. Operations are then run by name, and their effects are read back from the same objects and
 * store.
 */
#include "frontend/mode_menu.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "play/level_choice.h"
#include "tests/frontend/frontend_fixture.h"

namespace convoy {
namespace {

using ::testing::ElementsAre;

// Holds borrowed pointers to objects created in an Engine, so it must not be used after that
// Engine is gone.
struct Menu {
  ModeMenu* menu = nullptr;
  std::vector<GameObject*> buttons, images;
  GameObject* next = nullptr;
  GameObject* loading = nullptr;
  Text* coins = nullptr;

  // Collects the indexes of the entries that can be pressed. Each lock image must be hidden
  // exactly when its button is interactable, so comparing the list checks both.
  std::vector<int> released() const {
    std::vector<int> out;
    for (std::size_t j = 0; j < buttons.size(); ++j) {
      const bool open = buttons[j]->get<Button>().interactable;
      EXPECT_EQ(open, !images[j]->shown()) << "entry " << j << ": button and lock image disagree";
      if (open) out.push_back(static_cast<int>(j));
    }
    return out;
  }
};

template <class T>
Menu build_menu(Engine& e, std::string_view name, int entries = 19) {
  // Buttons start out not interactable, so an entry found open was opened by the menu itself. The
  // name prefix keeps the objects of two menus in one engine apart.
  Menu m;
  m.menu = &e.add_script<T>(e.create_object(std::string(name)));
  m.buttons = test::row(e, std::string(name) + "Button", entries);
  for (GameObject* b : m.buttons) b->add<Button>().interactable = false;
  m.images = test::row(e, std::string(name) + "Lock", entries);
  m.next = &e.create_object(std::string(name) + "Next", {}, false);
  m.loading = &e.create_object(std::string(name) + "Loading", {}, false);
  m.coins = &e.create_object(std::string(name) + "Coins").add<Text>();
  m.menu->LevelButtons = test::refs(m.buttons);
  m.menu->LevelImages = test::refs(m.images);
  m.menu->BtnNext = m.next;
  m.menu->loadingPanl = m.loading;
  m.menu->Coins = m.coins;
  return m;
}

// Release keys join the prefix and the level number with no separator, so "Level12" to "Level19" are
// both Main's entries 10 to 17 and Main1's entries 0 to 7; only the value 1 releases.
TEST(ModeMenus, ReleaseEntriesByTheirKeysHoldingExactlyOne) {
  struct Row {
    std::vector<std::pair<const char*, int>> keys;
    std::vector<int> main, main1;
  };
  // Entry j of Main reads "Level" followed by j + 2, and entry j of Main1 reads "Level1" followed
  // by j + 2. Level110 is therefore Main1's entry 8 and no entry of Main, whose last key is
  // Level20.
  const Row rows[] = {
      {{}, {}, {}},
      {{{"Level2", 1}, {"Level3", 0}}, {0}, {}},
      {{{"Level2", 2}, {"Level4", -1}}, {}, {}},
      {{{"Level12", 1}}, {10}, {0}},
      {{{"Level19", 1}, {"Level110", 1}}, {17}, {7, 8}},
      {{{"Level20", 1}, {"Level120", 1}}, {18}, {18}},
  };
  for (const Row& row : rows) {
    Engine e(test::front_end_options());
    for (auto [key, value] : row.keys) e.store().set_int(key, value);
    const Menu main = build_menu<Main>(e, "Main");
    const Menu snow = build_menu<Main1>(e, "Main1");
    e.step(0.0f);
    EXPECT_EQ(main.released(), row.main) << row.keys.size();
    EXPECT_EQ(snow.released(), row.main1) << row.keys.size();
  }
}

TEST(ModeMenus, EntrySetsNormalSpeedTheCoinLabelAndStopsTheTwentyLevelChoice) {
  Engine e(test::front_end_options());
  e.store().set_int("Coincount", 250);
  // Time is stopped and the flag is set beforehand, so the values checked after the step can only
  // come from the menu's entry.
  e.set_time_scale(0.0f);
  e.class_values<LevelHandlerValues>().present_levelNo1 = true;
  const Menu m = build_menu<Main>(e, "Main");
  e.step(0.1f);
  EXPECT_EQ(e.time_scale(), 1.0f);
  EXPECT_EQ(m.coins->text, "250");
  EXPECT_FALSE(e.class_values<LevelHandlerValues>().present_levelNo1);
  EXPECT_THAT(e.log().debug.lines(), ElementsAre("Add ON Start Level"));
  e.store().set_int("Coincount", 900);
  e.step(0.1f);
  EXPECT_EQ(m.coins->text, "250") << "set once per visit";
}

template <class T>
void picks_and_loads(const char* selected_key, const char* other_key, std::vector<std::string> select_lines,
                     double wait, const char* scene) {
  SCOPED_TRACE(scene);
  Engine e(test::front_end_options());
  const Menu m = build_menu<T>(e, "Menu");
  e.step(1.0f / 60);
  // Taken after the first step, so that lines written on entry, such as Main's "Add ON Start
  // Level", are not counted as lines of the choice.
  const uint64_t before = e.log().debug.written();
  ASSERT_TRUE(test::run(e, *m.menu, "SelectLevel", 4));
  EXPECT_TRUE(m.next->shown());
  EXPECT_EQ(e.store().get_int(selected_key), 4);
  EXPECT_EQ(e.store().get_int(other_key), 0);
  ASSERT_TRUE(test::run(e, *m.menu, "SelectLevel", 2));
  EXPECT_EQ(e.store().get_int(selected_key), 2) << "choosing again overwrites";
  EXPECT_EQ(test::lines_since(e.log().debug, before), select_lines);

  ASSERT_TRUE(test::run(e, *m.menu, "load"));
  EXPECT_TRUE(m.loading->shown());
  // Stops 0.02 s short of the wait, then goes 0.01 s past it: for a wait of 0.1 s the checks fall
  // near 0.08 s and 0.11 s. The extra step lets the requested load take effect.
  test::step_until_time(e, e.game_time() + wait - 0.02, 0.01f);
  EXPECT_FALSE(e.load_pending());
  EXPECT_EQ(e.scene_name(), "");
  test::step_until_time(e, e.game_time() + 0.03, 0.01f);
  e.step(0.01f);
  EXPECT_EQ(e.scene_name(), scene);
}

TEST(ModeMenus, PickAtOnceAndLoadTheSetsSceneAfterItsWait) {
  // The two keys swap places between the calls, which shows that each menu leaves the other's
  // choice alone.
  picks_and_loads<Main>("LevelSelected", "LevelSelected1", {}, 0.1, "MyGaMe");
  picks_and_loads<Main1>("LevelSelected1", "LevelSelected", {"Level selected snow", "Level selected snow"},
                         2.0, "MyGaMe 1");
}

TEST(ModeMenus, CharacterChoiceAndQuit) {
  Engine e(test::front_end_options());
  const Menu m = build_menu<Main1>(e, "Menu");
  e.step(0.0f);
  ASSERT_TRUE(test::run(e, *m.menu, "CharacterSelectFunction", 1));
  EXPECT_EQ(e.store().get_int("Player"), 1);
  // None of these requests a quit, not even onQuit; that takes the separate "yes".
  for (const char* op : {"Onplay", "back1", "onClickCarSelect", "onQuit", "No"})
    ASSERT_TRUE(test::run(e, *m.menu, op));
  EXPECT_FALSE(e.quit_requested());
  ASSERT_TRUE(test::run(e, *m.menu, "yes"));
  EXPECT_TRUE(e.quit_requested());
}

}  // namespace
}  // namespace convoy
