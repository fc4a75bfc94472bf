/*
 * Exercises what the level controller does when a level is won, lost, paused, paid for or left,
 * and checks the result in the store, the log, the labels and the panels. Apart from the plain
 * reward table, a test builds a scene in an engine, steps it so that first activations run, calls
 * an operation by name and reads the effects. Stored values that the scene should load must be set
 * before that first step, because the coin counter keeps the total it read then. Scene tables make
 * a new engine per row, so no row sees another's coins or keys.
 */
#include "play/level_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "frontend/level_handler.h"
#include "tests/play/play_fixture.h"

namespace convoy {
namespace {

using test::Controller;
using test::LevelOptions;
using test::LevelScene;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Gives the nearest float under x, so that a table can tell an inclusive bound from an exclusive
// one: 80 pays nothing while above(80) pays 400.
float below(float x) { return std::nextafter(x, -kInf); }
float above(float x) { return std::nextafter(x, kInf); }

// NaN gets a fixed text because std::to_string may print it with a sign. Other values show six
// decimals, so 1 and its two float neighbours share the trace 1.000000.
std::string text_of(float t) { return std::isnan(t) ? "NaN" : std::to_string(t); }

// The rows pin both ends of the paying ranges: over 80 pays 400, over 60 up to 79 pays 200, over
// 30 up to 59 pays 100, and 1 up to 29 pays 50. The stretches between them, such as over 79 up to
// 80, pay nothing, and neither do values under 1 or NaN. Infinity falls in the top range.
TEST(RewardBand, BoundsAreTheGamesOwn) {
  struct Row {
    float t;
    int32_t coins;
    // Null marks a row without a payout; the loop then expects a null code as well.
    const char* code;
  };
  const Row rows[] = {
      {kInf, 400, "11"},       {std::numeric_limits<float>::max(), 400, "11"},
      {above(80), 400, "11"},  {80, 0, nullptr},
      {below(80), 0, nullptr}, {above(79), 0, nullptr},
      {79, 200, "22"},         {below(79), 200, "22"},
      {above(60), 200, "22"},  {60, 0, nullptr},
      {below(60), 0, nullptr}, {above(59), 0, nullptr},
      {59, 100, "33"},         {below(59), 100, "33"},
      {above(30), 100, "33"},  {30, 0, nullptr},
      {below(30), 0, nullptr}, {above(29), 0, nullptr},
      {29, 50, "44"},          {below(29), 50, "44"},
      {above(1), 50, "44"},    {1, 50, "44"},
      {below(1), 0, nullptr},  {0, 0, nullptr},
      {-5, 0, nullptr},        {-kInf, 0, nullptr},
      {kNaN, 0, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(text_of(row.t));
    const RewardBand band = reward_band(row.t);
    EXPECT_EQ(band.coins, row.coins);
    if (row.code) {
      // A fatal check, so a null code does not reach the string comparison. It ends the whole
      // test, and later rows are then not tried.
      ASSERT_NE(band.code, nullptr);
      EXPECT_STREQ(band.code, row.code);
    } else {
      EXPECT_EQ(band.code, nullptr);
    }
  }
}

// GoogleTest builds a new fixture for each test, so the engine, its store and its class values
// start afresh. The engine is a member and therefore outlives the LevelScene a test keeps on its
// stack.
class LevelControllerTest : public ::testing::Test {
 protected:
  // The zero-length step runs the first activations without using up level time. The log is
  // cleared afterwards, so tests can list the exact lines that their own calls produce. Anything
  // the scene should load at activation has to be in the store before this call.
  LevelScene start(LevelOptions options = {}) {
    LevelScene s = test::build_level(engine, options);
    engine.step(0.0f);
    engine.log().debug.clear();
    return s;
  }
  // Refers to the live log, so lines written after the call show up in it too.
  const std::deque<std::string>& debug() { return engine.log().debug.lines(); }

  Engine engine{test::play_options()};
};

TEST_F(LevelControllerTest, WinPaysTheBandAndWalksEveryStep) {
  LevelScene s = start();
  // The counter loaded 0 at its first activation; a later store value must not be what is paid on.
  engine.store().set_int("Coincount", 7);
  // 85 s left of 100 s is 85 %, which lies over 80 and so earns 400 coins with code 11.
  s.set_times(85.0f, 100.0f);

  ASSERT_TRUE(s.call("WinLevel"));

  // The order matters: the normalised time, the new total, then the band's code joined to that
  // total. So 11400 reads as code 11 followed by 400.
  EXPECT_THAT(debug(),
              ElementsAre("Normalized time85", " StoreBook.GetInt Coincount): GamePlay 400", "11400"));
  EXPECT_FALSE(s.any_control_shown());
  EXPECT_EQ(s.normalize_time->text, "85");
  EXPECT_EQ(s.get_cash->text, "400");
  EXPECT_EQ(s.controller->get_cash(), 400);
  EXPECT_EQ(s.total_cash->text, "400");
  // The counter's 0 plus 400. Adding to the stored 7 would have given 407.
  EXPECT_EQ(engine.store().get_int("Coincount"), 400);
  // No level was chosen, which counts as level 0, so the win unlocks number 1.
  EXPECT_EQ(engine.store().get_int("Level1"), 1);
  EXPECT_TRUE(s.complete_panel->shown());
  EXPECT_EQ(s.coin_label->text, "400");
  EXPECT_EQ(engine.class_values<COINcOUNTER>().Coincount, 400);
  EXPECT_EQ(engine.listener_volume(), 0.0f);
  // A win leaves game time running, unlike LevelCompleted, which stops it.
  EXPECT_EQ(engine.time_scale(), 1.0f);
  EXPECT_FALSE(s.failed_panel->shown());
}

// Joins the percentage, the label text and the payout. Rows such as 80 and 79.5 fall between two
// bands: the level is still won and the next one unlocked, but no coins are paid. A total of 0 is
// not special-cased: 0 / 0 shows NaN and pays nothing, while 5 / 0 shows Infinity and pays the top
// band. The text 33.33334 depends on float rounding: dividing 100 by 300 before multiplying by 100
// gives it, multiplying first gives 33.33333.
TEST(LevelControllerTables, WinRewardFollowsTheNormalisedTime) {
  struct Row {
    float remaining, total;
    const char* shown;
    int32_t coins;
    const char* code;
  };
  const Row rows[] = {
      {85, 100, "85", 400, "11"},       {80, 100, "80", 0, nullptr},
      {79.5f, 100, "79.5", 0, nullptr}, {75, 100, "75", 200, "22"},
      {50, 100, "50", 100, "33"},       {100, 300, "33.33334", 100, "33"},
      {25, 100, "25", 50, "44"},        {0.5f, 100, "0.5", 0, nullptr},
      {-3, 100, "-3", 0, nullptr},  // won after the time ran out
      {0, 0, "NaN", 0, nullptr},        {5, 0, "Infinity", 400, "11"},
      {-5, 0, "-Infinity", 0, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.shown);
    Engine e(test::play_options());
    // A starting total other than 0 keeps the total apart from the reward: a 400 coin win shows
    // 400 on one label and 1400 on the other.
    e.store().set_int("Coincount", 1000);
    LevelScene s = test::build_level(e);
    e.step(0.0f);
    s.set_times(row.remaining, row.total);
    e.log().debug.clear();

    ASSERT_TRUE(s.call("WinLevel"));

    const std::string normalized = std::string("Normalized time") + row.shown;
    EXPECT_EQ(s.normalize_time->text, row.shown);
    if (row.code) {
      const std::string total = std::to_string(1000 + row.coins);
      EXPECT_THAT(
          e.log().debug.lines(),
          ElementsAre(normalized, " StoreBook.GetInt Coincount): GamePlay " + total, row.code + total));
      EXPECT_EQ(s.get_cash->text, std::to_string(row.coins));
      EXPECT_EQ(s.total_cash->text, total);
    } else {
      // Without a band the payment step is skipped as a whole: one log line, and both cash labels
      // keep the dash they had before the win.
      EXPECT_THAT(e.log().debug.lines(), ElementsAre(normalized));
      EXPECT_EQ(s.get_cash->text, "-");
      EXPECT_EQ(s.total_cash->text, "-");
      EXPECT_EQ(s.controller->get_cash(), 0);
    }
    EXPECT_EQ(e.store().get_int("Coincount"), 1000 + row.coins);
    EXPECT_EQ(e.store().get_int("Level1"), 1);
    EXPECT_TRUE(s.complete_panel->shown());
    EXPECT_FALSE(s.any_control_shown());
    EXPECT_EQ(e.listener_volume(), 0.0f);
    EXPECT_THAT(e.log().error.lines(), IsEmpty());
  }
}

TEST(LevelControllerOrder, AWinUsesTheRemainingTimeOfItsOwnFrame) {
  // The timer ticks 0.25 s a frame from 100 s: frame 163 leaves 59.25 s (59.25 % pays nothing), frame
  // 164 leaves 59 s (100 coins). The controller is the older script on "Win", so its own per-frame copy
  // is taken before the timer ticks; a win that came due late in frame 164 must still see 59 s.
  Engine e(test::play_options());
  LevelScene s = test::build_level(e, {.total_time = 100.0f});
  // 41 s is 164 frames of 0.25 s. Quarter seconds are exact in binary, so neither the due time nor
  // the remaining time drifts by rounding.
  e.call_later(*s.controller, "WinLevel", 41.0);
  for (int frame = 1; frame <= 164; ++frame) e.step(0.25f);
  EXPECT_EQ(s.timer->time2, 59.0f);
  EXPECT_EQ(s.normalize_time->text, "59");
  EXPECT_EQ(e.store().get_int("Coincount"), 100);
}

// The key is a prefix followed by the chosen number plus one. The first set reads LevelSelected
// and uses "Level", so 3 gives Level4; the snow set reads LevelSelected1 and uses "Level1", so 1
// gives Level12. An absent choice counts as 0, and the largest int32 stays as it is instead of
// wrapping round.
TEST(LevelControllerTables, WinUnlocksTheNextLevelOfItsOwnSet) {
  struct Row {
    Controller controller;
    // An empty optional leaves the key out of the store, which tests the default rather than a
    // stored 0.
    std::optional<int32_t> selected, selected1;
    const char* key;
  };
  const Row rows[] = {
      {Controller::kFirstSet, std::nullopt, std::nullopt, "Level1"},
      {Controller::kFirstSet, 3, 7, "Level4"},
      {Controller::kFirstSet, 11, std::nullopt, "Level12"},
      {Controller::kSnow, 5, 1, "Level12"},  // the same key as level 12 of the first set
      {Controller::kSnow, 5, std::nullopt, "Level11"},
      {Controller::kFirstSet, kMax, std::nullopt, "Level2147483647"},
      {Controller::kSnow, std::nullopt, kMax, "Level12147483647"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.key);
    Engine e(test::play_options());
    if (row.selected) e.store().set_int("LevelSelected", *row.selected);
    if (row.selected1) e.store().set_int("LevelSelected1", *row.selected1);
    LevelScene s = test::build_level(e, {.controller = row.controller});
    e.step(0.0f);
    s.set_times(79.5f, 100.0f);  // no band, so the unlock key is the only write
    const std::vector<StoreEntry> before = e.store().entries();

    ASSERT_TRUE(s.call("WinLevel"));

    EXPECT_THAT(test::changed_keys(before, e.store().entries()), ElementsAre(row.key));
    EXPECT_EQ(e.store().get_int(row.key), 1);
    EXPECT_TRUE(s.complete_panel->shown());
  }
}

// Winning is not limited to once per level: the second call pays again on top of the first, 400 +
// 400 = 800, and logs its three lines again.
TEST_F(LevelControllerTest, TwoWinsPayTwice) {
  LevelScene s = start();
  s.set_times(85.0f, 100.0f);
  ASSERT_TRUE(s.call("WinLevel"));
  ASSERT_TRUE(s.call("WinLevel"));
  EXPECT_THAT(debug(),
              ElementsAre("Normalized time85", " StoreBook.GetInt Coincount): GamePlay 400", "11400",
                          "Normalized time85", " StoreBook.GetInt Coincount): GamePlay 800", "11800"));
  EXPECT_EQ(engine.store().get_int("Coincount"), 800);
  EXPECT_EQ(s.coin_label->text, "800");
}

// The total starts 5 below the int32 maximum, so the 50 coins of the kill already reach the limit
// and the 400 of the win leave it there. The start value is stored before start() because the
// counter loads it during that call.
TEST_F(LevelControllerTest, CoinTotalsSaturate) {
  engine.store().set_int("Coincount", kMax - 5);
  LevelScene s = start();
  ASSERT_TRUE(s.call("Giving_Cash_Human_Kill"));
  s.set_times(85.0f, 100.0f);
  ASSERT_TRUE(s.call("WinLevel"));
  EXPECT_EQ(engine.store().get_int("Coincount"), kMax);
  // The second line of the first payment: code 33 followed by the capped total 2147483647.
  EXPECT_EQ(debug()[1], "332147483647");
  EXPECT_EQ(debug().back(), "112147483647");
}

// Payments in the middle of a level add to the total the counter loaded, not to the store. They
// leave the win's own cash label and amount alone. For a payment of 10 on 500 the second log line
// is 33510, code 33 and then the total.
TEST(LevelControllerTables, PaymentsAddToTheCountersTotalAndShowTheEffectsFor1Point2Seconds) {
  struct Row {
    const char* op;
    int32_t amount;
  };
  for (const Row row : {Row{"Giving_Cash", 10}, Row{"Giving_Cash_Human_Kill", 50}}) {
    SCOPED_TRACE(row.op);
    Engine e(test::play_options());
    e.store().set_int("Coincount", 500);
    LevelScene s = test::build_level(e);
    e.step(0.25f);
    e.store().set_int("Coincount", 9999);  // stale for the counter: payments must not read it
    e.log().debug.clear();
    // Taken right before the payment, as the 1.2 s run on game time from the moment of the call.
    const double paid_at = e.game_time();

    ASSERT_TRUE(s.call(row.op));

    const std::string total = std::to_string(500 + row.amount);
    EXPECT_THAT(e.log().debug.lines(),
                ElementsAre(" StoreBook.GetInt Coincount): GamePlay " + total, "33" + total));
    EXPECT_EQ(e.store().get_int("Coincount"), 500 + row.amount);
    EXPECT_EQ(s.total_cash->text, total);
    EXPECT_EQ(s.coin_label->text, total);
    EXPECT_EQ(e.class_values<COINcOUNTER>().Coincount, 500 + row.amount);
    EXPECT_EQ(s.get_cash->text, "-");
    EXPECT_EQ(s.controller->get_cash(), 0);
    EXPECT_EQ(s.effects_shown(), true);

    // Frames of 0.125 s bracket the limit: at 1.125 s the effects are still on, and the next
    // frame, at 1.25 s, is the first one past 1.2 s.
    test::step_until(e, paid_at + 1.125, 0.125f);
    EXPECT_EQ(s.effects_shown(), true);
    e.step(0.125f);
    EXPECT_EQ(s.effects_shown(), false);
  }
}

// A later payment does not put off the switch-off that an earlier one has set. The second comes
// 0.5 s after the first, so its own 1.2 s would end at 1.7 s, yet the effects go at the first
// one's 1.2 s.
TEST_F(LevelControllerTest, SecondPaymentsEffectsGoWithTheFirstOff) {
  LevelScene s = start();
  engine.step(0.25f);
  const double first = engine.game_time();
  ASSERT_TRUE(s.call("Giving_Cash"));
  engine.step(0.5f);
  ASSERT_TRUE(s.call("Giving_Cash"));
  EXPECT_EQ(engine.store().get_int("Coincount"), 20);
  test::step_until(engine, first + 1.125, 0.125f);
  EXPECT_EQ(s.effects_shown(), true);
  engine.step(0.125f);  // 1.25 s after the first payment, 0.75 s after the second
  EXPECT_EQ(s.effects_shown(), false);
}

TEST_F(LevelControllerTest, FailureHidesControlsMutesAndChangesNoKey) {
  // With level 2 chosen, an unlock made by mistake would write Level3 and show up among the
  // changed keys.
  engine.store().set_int("LevelSelected", 2);
  LevelScene s = start();
  const std::vector<StoreEntry> before = engine.store().entries();

  ASSERT_TRUE(s.call("Levelfailed"));

  EXPECT_THAT(debug(), ElementsAre("Failed"));
  EXPECT_FALSE(s.any_control_shown());
  EXPECT_EQ(engine.listener_volume(), 0.0f);
  EXPECT_TRUE(s.failed_panel->shown());
  EXPECT_FALSE(s.complete_panel->shown());
  // Failing mutes the sound but does not stop time; the video offer in the next test does.
  EXPECT_EQ(engine.time_scale(), 1.0f);
  EXPECT_THAT(test::changed_keys(before, engine.store().entries()), IsEmpty());
}

// The offer stops time and skipping it leads into the failure path without starting time again.
// That is why the time scale is 0 at the end here, but 1 after a direct Levelfailed.
TEST_F(LevelControllerTest, SkippingTheVideoOfferFailsAndStaysPaused) {
  LevelScene s = start();
  ASSERT_TRUE(s.call("VdeoADInstuction"));
  EXPECT_EQ(engine.time_scale(), 0.0f);
  EXPECT_TRUE(s.video_panel->shown());
  const float remaining = s.timer->time2;
  // Frames go on while the time scale is 0, but no game time passes, so the level timer must not
  // lose anything.
  engine.advance(1.0, 0.25f);
  EXPECT_EQ(s.timer->time2, remaining);

  ASSERT_TRUE(s.call("SkipNOAddVideo"));
  EXPECT_FALSE(s.video_panel->shown());
  EXPECT_TRUE(s.failed_panel->shown());
  EXPECT_THAT(debug(), ElementsAre("Failed"));
  EXPECT_EQ(engine.time_scale(), 0.0f);
  EXPECT_EQ(engine.listener_volume(), 0.0f);

  ASSERT_TRUE(s.call("AdPanelOff"));
  EXPECT_FALSE(s.ad_panel->shown());
}

TEST_F(LevelControllerTest, PauseAndResumeThroughButtons) {
  LevelScene s = start();
  Button& pause = test::button_for(engine, *s.controller, "LevelPaused", "PauseButton");
  Button& resume = test::button_for(engine, *s.controller, "LevelResume", "ResumeButton");
  // The buttons are added after the scene has had its first step, so they are activated here
  // before being clicked.
  engine.activate_constructed();

  ASSERT_TRUE(engine.click(pause));
  EXPECT_EQ(engine.time_scale(), 0.0f);
  EXPECT_TRUE(s.pause_panel->shown());
  // This click has to get through while game time stands still, or a paused level could not be
  // resumed.
  ASSERT_TRUE(engine.click(resume));
  EXPECT_EQ(engine.time_scale(), 1.0f);
  EXPECT_FALSE(s.pause_panel->shown());
  EXPECT_THAT(engine.log().error.lines(), IsEmpty());
}

// Failing mutes the sound and pausing stops time, so both are off normal before the operation
// under test. Each way out must put them back at once, since both outlast the scene. The scene
// itself changes in the next step.
TEST(LevelControllerLeaving, RestoresTimeAndVolumeAndLoadsTheNextScene) {
  struct Row {
    Controller controller;
    const char* op;
    const char* scene;
    // Retries ask for the scene by index, the other exits by name. MyGaMe is the third scene
    // added, so its index is 2.
    bool by_index;
  };
  const Row rows[] = {
      {Controller::kFirstSet, "LevelRetry", "MyGaMe", true},
      {Controller::kFirstSet, "LevelRetryPause", "MyGaMe", true},
      {Controller::kSnow, "LevelRetry", "MyGaMe", true},
      {Controller::kFirstSet, "BackHome", "MyMenu", false},
      {Controller::kFirstSet, "NextLevel", "LevelSelection 1", false},
      {Controller::kSnow, "NextLevel", "LevelSelection 1", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.op);
    // The scene and its source are declared before the engine, so the builder's reference to s
    // stays valid as long as the engine can call it. A retry builds the scene again and overwrites
    // s.
    LevelScene s;
    auto scenes = std::make_shared<test::TestScenes>();
    scenes->add("MyMenu").add("LevelSelection 1").add("MyGaMe", [&](Engine& e) {
      s = test::build_level(e, {.controller = row.controller});
    });
    Engine e(test::play_options(scenes));
    e.store().set_int("LevelSelected", 3);
    e.load_scene("MyGaMe");
    e.step(0.25f);
    ASSERT_EQ(e.scene_name(), "MyGaMe");
    ASSERT_TRUE(s.call("Levelfailed"));
    ASSERT_TRUE(s.call("LevelPaused"));
    // Drops what the opening load may have asked for, so the list holds just the requests of the
    // operation.
    scenes->indexes_asked.clear();

    ASSERT_TRUE(s.call(row.op));
    EXPECT_EQ(e.time_scale(), 1.0f);
    EXPECT_EQ(e.listener_volume(), 1.0f);
    e.step(0.25f);

    EXPECT_EQ(e.scene_name(), row.scene);
    if (row.by_index) {
      EXPECT_THAT(scenes->indexes_asked, ElementsAre(2));
      // Once for the opening load and once for the retry, which shows that the level was rebuilt
      // and not merely kept.
      EXPECT_EQ(scenes->built["MyGaMe"], 2);
    } else {
      EXPECT_THAT(scenes->indexes_asked, IsEmpty());
    }
    EXPECT_EQ(e.store().get_int("LevelSelected"), 3);
    EXPECT_THAT(e.log().error.lines(), IsEmpty());
  }
}

// count1 goes up by one per completion while it is below the chosen level: 2 with level 5 becomes
// 3, not 5. At or above the chosen level it stays, so replaying an old level takes no progress
// away.
TEST(LevelControllerCompleted, AdvancesCount1UpToTheChosenLevelAndPaysNothing) {
  struct Row {
    int32_t count1, level_no1, expected;
  };
  for (const Row row : {Row{2, 5, 3}, Row{5, 5, 5}, Row{7, 5, 7}, Row{0, 0, 0}}) {
    SCOPED_TRACE(::testing::Message() << row.count1 << " vs " << row.level_no1);
    Engine e(test::play_options());
    e.store().set_int("count1", row.count1);
    e.class_values<LevelHandler>().levelNo1 = row.level_no1;
    LevelScene s = test::build_level(e);
    e.step(0.0f);
    const std::vector<StoreEntry> before = e.store().entries();

    ASSERT_TRUE(s.call("LevelCompleted"));

    EXPECT_EQ(e.store().get_int("count1"), row.expected);
    // A loop rather than an exact list, because rows that leave count1 as it was may have no
    // changed key at all.
    for (const std::string& key : test::changed_keys(before, e.store().entries())) EXPECT_EQ(key, "count1");
    EXPECT_EQ(e.time_scale(), 0.0f);
    EXPECT_TRUE(s.complete_panel->shown());
  }
}

// The copy is taken at creation, before the first activation, so the later change to 9 must not
// reach it.
TEST_F(LevelControllerTest, CopiesTheChosenLevelWhenCreated) {
  engine.class_values<LevelHandler>().levelNo1 = 7;
  LevelScene s = test::build_level(engine);
  engine.activate_constructed();
  engine.class_values<LevelHandler>().levelNo1 = 9;
  engine.step(0.25f);
  EXPECT_EQ(s.controller->level_choice_copy(), 7);
}

// The controller copies the timer before the timer ticks, so its values lag by a frame. The first
// frame passes no game time, the second brings the timer from 100 to 99.75, and a third of zero
// length is needed for the controller to see that.
TEST_F(LevelControllerTest, RegistersItselfAndSetsNormalSpeedAtFirstActivation) {
  engine.set_time_scale(0.0f);
  LevelScene first = test::build_level(engine);
  engine.step(0.25f);
  EXPECT_EQ(engine.class_values<GameHandler>().instance.get(), first.controller);
  EXPECT_EQ(engine.time_scale(), 1.0f);
  EXPECT_EQ(engine.class_values<TimeRequiredScript>().instance.get(), first.timer);
  engine.step(0.25f);  // the first frame ran at the old time scale 0
  engine.step(0.0f);   // lets the controller copy the timer's latest values
  EXPECT_EQ(first.controller->total_time(), 100.0f);
  EXPECT_EQ(first.controller->current_time(), 99.75f);
}

// The 2 s are game time: at 1.75 s the panel is still up and the next 0.25 s frame takes it down.
// A pause in between must stretch the wait.
TEST(LevelControllerTables, InstructionsGo2SecondsAfterFirstActivationOnGameTime) {
  struct Row {
    bool pause_first;
  };
  for (const Row row : {Row{false}, Row{true}}) {
    SCOPED_TRACE(row.pause_first ? "paused at 1 s" : "not paused");
    Engine e(test::play_options());
    LevelScene s = test::build_level(e);
    e.step(0.25f);
    const double started = e.game_time();
    if (row.pause_first) {
      test::step_until(e, started + 1.0);
      ASSERT_TRUE(s.call("LevelPaused"));
      // Ten seconds of frames, far more than the 2 s, and the panel must stay because none of it
      // counts as game time.
      for (int i = 0; i < 40; ++i) e.step(0.25f);
      EXPECT_TRUE(s.instruction_panel->shown());
      ASSERT_TRUE(s.call("LevelResume"));
    }
    test::step_until(e, started + 1.75);
    EXPECT_TRUE(s.instruction_panel->shown());
    e.step(0.25f);
    EXPECT_FALSE(s.instruction_panel->shown());
  }
}

}  // namespace
}  // namespace convoy
