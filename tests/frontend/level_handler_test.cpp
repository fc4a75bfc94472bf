/*
 * Checks the level screen and what it hands on to the level scene. LevelHandler hides lock images
 * according to the stored "count1" when the engine steps, and its Level_ operations put the chosen
 * number in levelNo1. That value belongs to the class within one engine, not to an object, so it
 * outlives scene loads. LevelLoad follows it until the script Main has run, after which the stored
 * "LevelSelected" decides again.
 */
#include "frontend/level_handler.h"

#include <gtest/gtest.h>

#include "frontend/mode_menu.h"
#include "play/level_setup.h"
#include "tests/frontend/frontend_fixture.h"

namespace convoy {
namespace {

struct Screen {
  LevelHandler* handler = nullptr;
  GameObject* loading = nullptr;
  std::vector<GameObject*> locks;
};

// The locks start out shown, so a hidden one was hidden by the handler. The caller still has to
// step the engine before counting them.
Screen build_screen(Engine& e, int locks = 19) {
  Screen s;
  s.handler = &e.add_script<LevelHandler>(e.create_object("Levels"));
  s.loading = &e.create_object("Loading", {}, false);
  s.locks = test::row(e, "Lock", locks);
  s.handler->MainLoading = s.loading;
  s.handler->lockImages = test::refs(s.locks);
  return s;
}

int hidden_locks(const Screen& s) {
  int n = 0;
  for (const GameObject* l : s.locks) n += l->shown() ? 0 : 1;
  return n;
}

// Entry i goes once "count1" exceeds i; a count past the list hides the list and nothing more.
TEST(LevelHandler, HidesTheFirstCount1LockImages) {
  struct Row {
    int count1;
    int locks;
    int hidden;
  };
  // A count of 25 stops at the 19 entries, -4 hides none, and 5 with an empty list has nothing to
  // hide; none of these may fault.
  for (const Row& row :
       {Row{0, 19, 0}, Row{1, 19, 1}, Row{3, 19, 3}, Row{25, 19, 19}, Row{-4, 19, 0}, Row{5, 0, 0}}) {
    Engine e(test::front_end_options());
    e.store().set_int("count1", row.count1);
    const Screen s = build_screen(e, row.locks);
    e.step(0.0f);
    EXPECT_EQ(hidden_locks(s), row.hidden) << "count1 " << row.count1;
    // The total alone would accept the wrong locks, so this pins the hidden ones to the front of
    // the list.
    for (int i = 0; i < row.hidden; ++i) EXPECT_FALSE(s.locks[static_cast<std::size_t>(i)]->shown()) << i;
    EXPECT_EQ(e.fault_count(), 0u);
  }
}

TEST(LevelHandler, ALevelButtonLoadsBuildIndex3AndKeepsItsNumberForTheRun) {
  auto scenes = test::front_end_scenes();
  Engine e(test::front_end_options(scenes));
  e.store().set_int("count1", 12);
  Screen s = build_screen(e);
  e.step(0.0f);
  EXPECT_EQ(e.class_values<LevelHandler>().levelNo1, 0);
  ASSERT_TRUE(test::run(e, *s.handler, "Level_12"));
  ASSERT_TRUE(test::run(e, *s.handler, "Level_7"));
  EXPECT_TRUE(s.loading->shown());
  EXPECT_EQ(e.class_values<LevelHandler>().levelNo1, 7) << "the last choice, whatever count1 holds";
  e.step(0.0f);
  EXPECT_EQ(e.scene_index(), 3);
  // The scene index alone would not tell how the load was requested; this record shows that it
  // went by index.
  EXPECT_EQ(scenes->indexes_asked.back(), 3);
  EXPECT_EQ(e.class_values<LevelHandler>().levelNo1, 7) << "survives the load";
  EXPECT_EQ(e.store().get_int("count1"), 12);
}

TEST(LevelHandler, EveryLevelOperationChoosesItsOwnNumber) {
  for (int n = 1; n <= LevelHandler::kLevels; ++n) {
    // A new engine starts with levelNo1 at 0, so a number left by the previous round cannot pass
    // for this one.
    Engine e(test::front_end_options());
    Screen s = build_screen(e);
    ASSERT_TRUE(test::run(e, *s.handler, "Level_" + std::to_string(n)));
    EXPECT_EQ(e.class_values<LevelHandler>().levelNo1, n);
  }
  EXPECT_EQ(Registry::global().of<LevelHandler>().find_op("Level_21"), nullptr);
}

TEST(LevelHandler, BackLoadsTheVehiclePickerAndChangesNoChoice) {
  Engine e(test::front_end_options());
  Screen s = build_screen(e);
  ASSERT_TRUE(test::run(e, *s.handler, "Level_4"));
  ASSERT_TRUE(test::run(e, *s.handler, "BackCarSelections"));
  e.step(0.0f);
  EXPECT_EQ(e.scene_name(), "CarSelection");
  EXPECT_EQ(e.class_values<LevelHandler>().levelNo1, 4);
}

// The first set's level scene plays the level chosen on the screen, also on a retry, until the mode
// menus are entered; the snow set's scene always plays its stored choice.
TEST(LevelHandler, TheFirstSetsScenePresentsTheScreensChoiceUntilTheModeMenus) {
  // Builds a level setup in the current scene, steps once and returns the 1-based number of the
  // level shown, or 0 if none is. The levels start hidden, so a shown one was picked by the setup
  // script.
  auto level_scene = [](Engine& e, bool snow) {
    LevelLoadBase& load =
        snow ? static_cast<LevelLoadBase&>(e.add_script<LevelLoad1>(e.create_object("Setup")))
             : e.add_script<LevelLoad>(e.create_object("Setup"));
    const std::vector<GameObject*> levels = test::row(e, "Level", 4, false);
    load.LevelsArray = test::refs(levels);
    load.Bikes = test::refs(test::row(e, "Vehicle", 1, false));
    load.BikeSpawnPoint = test::refs(test::row(e, "Spawn", 5));
    load.Playerspawnpoint = load.BikeSpawnPoint;
    e.step(0.0f);
    int shown = 0;
    for (std::size_t i = 0; i < levels.size(); ++i)
      if (levels[i]->shown()) shown = static_cast<int>(i) + 1;
    return shown;
  };
  Engine e(test::front_end_options());
  // The two stored choices differ, so the returned level tells which was read: 2 for the first
  // set, 1 for the snow set.
  e.store().set_int("LevelSelected", 2);
  e.store().set_int("LevelSelected1", 1);
  Screen s = build_screen(e);
  EXPECT_EQ(level_scene(e, false), 2) << "nothing chosen on the screen yet";
  ASSERT_TRUE(test::run(e, *s.handler, "Level_3"));
  e.step(0.0f);
  EXPECT_EQ(level_scene(e, false), 3);
  e.load_scene(3);  // the screen goes with the old scene
  e.step(0.0f);
  EXPECT_EQ(level_scene(e, false), 3) << "a retry replays it";
  EXPECT_EQ(level_scene(e, true), 1);
  e.class_values<LevelHandler>().levelNo1 = 9;  // as Level_9 leaves it
  EXPECT_EQ(level_scene(e, false), 1) << "a level the scene does not hold falls back to the first";
  EXPECT_NE(e.log().error.lines().back().find("stored level 9 (\"LevelHandler.levelNo1\")"),
            std::string::npos)
      << e.log().error.lines().back();
  GameObject& menu = e.create_object("ModeMenu");
  // Once Main has had its step, the 9 left above no longer counts and the first set returns to its
  // stored 2.
  e.add_script<Main>(menu).Coins = &menu.add<Text>();
  e.step(0.0f);
  EXPECT_EQ(level_scene(e, false), 2);
}

}  // namespace
}  // namespace convoy
