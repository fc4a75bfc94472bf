/*
 * Builds a level's menu in code, drives its operations by name or through a button, and checks the
 * time scale, click sound, stored values and the scene that loads. build_menu wires the script's
 * references and hands back pointers to what the tests inspect. A scene change takes effect on the
 * step after the press, so the old scene is checked first and the new one after that step. The
 * last two tests cover an overlay script that removes its object after 3 seconds of game time.
 */
#include "play/in_level_menus.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "tests/play/play_fixture.h"

namespace convoy {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Pointers into the engine's scene, not owned; read them only while that scene is loaded.
struct MenuScene {
  UIManager* ui = nullptr;
  GameObject* pause_panel = nullptr;
  GameObject* loading = nullptr;
  SoundSource* click = nullptr;
};

// The panels and the loading screen start hidden, so a test can tell that an operation showed
// them.
MenuScene build_menu(Engine& engine) {
  MenuScene s;
  GameObject& object = engine.create_object("UIManager");
  s.ui = &engine.add_script<UIManager>(object);
  s.pause_panel = &test::hidden_object(engine, "PausePanel");
  s.loading = &test::hidden_object(engine, "Loading");
  s.click = &engine.create_object("ClickSound").add<SoundSource>();
  s.ui->pausePanel = s.pause_panel;
  s.ui->WinPanel = &test::hidden_object(engine, "WinPanel");
  s.ui->LosePanel = &test::hidden_object(engine, "LosePanel");
  s.ui->Loading = s.loading;
  s.ui->btnSound = s.click;
  return s;
}

bool call(Engine& engine, const MenuScene& s, std::string_view op) {
  return engine.invoke(s.ui->game_object(), "UIManager", op);
}

TEST(UIManager, PausingTwiceStaysPausedAndResumeAlwaysGivesNormalSpeed) {
  Engine e(test::play_options());
  // Time is stopped before the script exists, so the 1.0 after the first step comes from its
  // activation.
  e.set_time_scale(0.0f);
  MenuScene s = build_menu(e);
  Button& pause = test::button_for(e, *s.ui, "onClickPauseBtn");
  e.step(0.25f);
  EXPECT_EQ(e.time_scale(), 1.0f);  // first activation

  ASSERT_TRUE(e.click(pause));
  ASSERT_TRUE(e.click(pause));
  EXPECT_EQ(e.time_scale(), 0.0f);
  EXPECT_TRUE(s.pause_panel->shown());
  EXPECT_EQ(s.click->play_count, 2);

  ASSERT_TRUE(call(e, s, "OnClIckResume"));
  EXPECT_EQ(e.time_scale(), 1.0f);
  EXPECT_FALSE(s.pause_panel->shown());
  e.set_time_scale(0.3f);
  // Called at speed 0.3 without a pause: resume sets 1.0 whatever the speed was. Two pauses and
  // two resumes make the 4 clicks below.
  ASSERT_TRUE(call(e, s, "OnClIckResume"));
  EXPECT_EQ(e.time_scale(), 1.0f);
  EXPECT_EQ(s.click->play_count, 4);
}

TEST(UIManager, SceneButtonsClickShowLoadingAndLoad) {
  struct Row {
    const char* op;
    const char* from;
    std::optional<int32_t> selected;
    const char* to;
    int32_t selected_after;
  };
  // Next adds one to the stored level: 3 becomes 4, and a missing value counts as 0 and becomes 1.
  // The largest int32 stays as it is, where adding one would overflow.
  const Row rows[] = {
      {"onClickRestart", "MyGaMe", 3, "MyGaMe", 3},
      {"onClickRestart", "MyGaMe 1", 3, "MyGaMe 1", 3},
      {"onClickNext", "MyGaMe", 3, "MyGaMe", 4},
      {"onClickNext", "MyGaMe 1", std::nullopt, "MyGaMe 1", 1},
      {"onClickNext", "MyGaMe", kMax, "MyGaMe", kMax},
      {"onClickHome", "MyGaMe", 3, "MainMenu", 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.op << " from " << row.from);
    MenuScene s;
    auto scenes = std::make_shared<test::TestScenes>();
    auto build = [&](Engine& e) { s = build_menu(e); };
    scenes->add("MainMenu").add("MyGaMe", build).add("MyGaMe 1", build);
    Engine e(test::play_options(scenes));
    if (row.selected) e.store().set_int("LevelSelected", *row.selected);
    // Stored values that the menu must leave alone; the loop over changed keys below fails if one
    // of them changes.
    e.store().set_int("Level4", 0);
    e.store().set_int("count1", 2);
    e.store().set_int("Coincount", 50);
    e.load_scene(row.from);
    e.step(0.25f);
    e.set_time_scale(0.0f);
    e.set_listener_volume(0.0f);  // as a win or a failure leaves it, with this menu still usable
    const std::vector<StoreEntry> before = e.store().entries();
    // A reload runs build again and overwrites s, so the pressed menu is kept in a copy, which is
    // read before the next step.
    const MenuScene old = s;

    ASSERT_TRUE(call(e, s, row.op));

    EXPECT_EQ(old.click->play_count, 1);
    EXPECT_EQ(e.time_scale(), 1.0f);
    EXPECT_EQ(e.listener_volume(), 1.0f) << "leaving the level unmutes the game";
    EXPECT_TRUE(old.loading->shown());
    EXPECT_EQ(e.store().get_int("LevelSelected"), row.selected_after);
    for (const std::string& key : test::changed_keys(before, e.store().entries()))
      EXPECT_EQ(key, "LevelSelected");
    e.step(0.25f);
    EXPECT_EQ(e.scene_name(), row.to);
    EXPECT_THAT(scenes->indexes_asked, IsEmpty());  // reloads go by name, not build index
    if (std::string_view(row.to) == row.from) {
      // Built once by load_scene and once more by the reload.
      EXPECT_EQ(scenes->built[row.to], 2);
    }
    EXPECT_THAT(e.log().error.lines(), IsEmpty());
  }
}

TEST(InstructnOff, RemovesItsObject3SecondsOfGameTimeAfterShowing) {
  for (const bool pause : {false, true}) {
    SCOPED_TRACE(pause ? "paused at 1 s" : "not paused");
    Engine e(test::play_options());
    GameObject& overlay = e.create_object("Instructions");
    e.add_script<InstructnOff>(overlay);
    const ObjectId id = overlay.id();
    e.step(0.25f);
    const double shown_at = e.game_time();
    if (pause) {
      test::step_until(e, shown_at + 1.0);
      e.set_time_scale(0.0f);
      // Ten seconds of steps with time stopped add nothing to game time, so the overlay stays.
      for (int i = 0; i < 40; ++i) e.step(0.25f);
      EXPECT_TRUE(overlay.shown());
      e.set_time_scale(1.0f);
    }
    test::step_until(e, shown_at + 2.75);
    EXPECT_TRUE(overlay.shown());
    EXPECT_THAT(e.log().debug.lines(), IsEmpty());

    e.step(0.25f);
    // Looked up by id, because the overlay reference must not be used once the object is gone.
    EXPECT_EQ(e.get(id), nullptr);
    EXPECT_THAT(e.log().debug.lines(), ElementsAre("Insturction_Off"));
  }
}

TEST(InstructnOff, HidesBeforeItIsDestroyed) {
  Engine e(test::play_options());
  GameObject& overlay = e.create_object("Instructions");
  e.add_script<InstructnOff>(overlay);
  e.step(0.25f);
  ASSERT_TRUE(e.invoke(overlay, "InstructnOff", "Khtm"));
  EXPECT_FALSE(overlay.shown());
  EXPECT_TRUE(overlay.destroy_pending());
  e.advance(4.0, 0.25f);  // the scheduled call of the destroyed object never runs
  EXPECT_EQ(test::count_lines(e.log().debug, "Insturction_Off"), 1);
  EXPECT_THAT(e.log().error.lines(), IsEmpty());
}

}  // namespace
}  // namespace convoy
