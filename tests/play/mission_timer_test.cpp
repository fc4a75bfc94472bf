/*
 * Steps a real engine frame by frame to check the mission countdown, its label, the time-out and
 * the level failure due one second of game time later. Most tests build a scene with
 * test::build_level(), step it, then read the timer, label, panels and log. The start hooks run in
 * the first step, which also counts as a frame, so the timer is read after a step. Most frame
 * lengths are 0.25, 0.5 or 1 s, which floats hold exactly, so times can be compared with
 * EXPECT_EQ.
 */
#include "play/mission_timer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "play/level_controller.h"
#include "tests/play/play_fixture.h"

namespace convoy {
namespace {

using test::Controller;
using test::LevelScene;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

TEST(MissionTimerLabel, ShowsWholeMinutesAndTwoDigitSeconds) {
  struct Row {
    float remaining;
    const char* text;
  };
  // Fractions are cut, not rounded: 59.99 stays "0:59", and 125.7 becomes 125 = 2 * 60 + 5.
  // Minutes do not carry into hours, so 3600 s reads "60:00".
  const Row rows[] = {
      {125.7f, "2:05"}, {59.99f, "0:59"}, {0.5f, "0:00"}, {3600.0f, "60:00"}, {600.0f, "10:00"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    Engine e(test::play_options());
    // The extra 0.5 s is used up by the one frame below, which leaves row.remaining on the clock.
    LevelScene s = test::build_level(e, {.total_time = row.remaining + 0.5f});
    e.step(0.5f);
    EXPECT_EQ(s.timer_label->text, row.text);
    EXPECT_FALSE(s.timer->islevelfailed);
  }
}

TEST(MissionTimerLabel, HugeLimitSaturatesTheMinutes) {
  Engine e(test::play_options());
  LevelScene s = test::build_level(e, {.total_time = 3e9f});
  // Neighbouring floats near 3e9 are 256 apart, so this frame does not change the remaining time;
  // what shows is the 32-bit limit.
  e.step(1.0f / 60.0f);
  // 2147483647 s is 35791394 minutes and 7 seconds.
  EXPECT_EQ(s.timer->minutes_shown(), 35791394);
  EXPECT_EQ(s.timer->seconds_shown(), 7);
  EXPECT_EQ(s.timer_label->text, "35791394:07");
}

// GoogleTest makes a new fixture object for each test, so no test sees another's engine. Table
// tests make an engine per row instead.
class MissionTimerTest : public ::testing::Test {
 protected:
  Engine engine{test::play_options()};
};

TEST_F(MissionTimerTest, TimesOutOnTheFirstNegativeFrameAndFailsOneSecondLater) {
  LevelScene s = test::build_level(engine, {.total_time = 1.0f});
  // Four frames take 1.0 to exactly 0.0. Zero still counts as time left; the time-out needs a
  // value below it.
  for (int i = 0; i < 4; ++i) engine.step(0.25f);
  EXPECT_EQ(s.timer->time2, 0.0f);
  EXPECT_EQ(s.timer_label->text, "0:00");
  EXPECT_FALSE(s.timer->islevelfailed);

  // The time goes to -0.25, which sets the flag and leaves the label alone. The panel stays hidden
  // because the failure is merely scheduled here.
  engine.step(0.25f);
  EXPECT_TRUE(s.timer->islevelfailed);
  EXPECT_EQ(s.timer->time2, -0.25f);
  EXPECT_EQ(s.timer_label->text, "0:00");
  EXPECT_FALSE(s.failed_panel->shown());

  // These frames add up to 0.75 s, still short of the 1 s delay.
  for (int i = 0; i < 3; ++i) engine.step(0.25f);
  EXPECT_FALSE(s.failed_panel->shown());
  engine.step(0.25f);  // 1 s of game time after the time-out frame
  EXPECT_TRUE(s.failed_panel->shown());
  EXPECT_THAT(engine.log().debug.lines(), ElementsAre("Failed"));

  // Timed out for good: nothing moves and nothing fails again.
  engine.advance(3.0, 0.25f);
  EXPECT_EQ(s.timer->time2, -0.25f);
  EXPECT_EQ(s.timer_label->text, "0:00");
  EXPECT_EQ(test::count_lines(engine.log().debug, "Failed"), 1);
}

TEST_F(MissionTimerTest, LabelIsWrittenDownToExactlyZeroAndNeverBelow) {
  LevelScene s = test::build_level(engine, {.total_time = 3.0f});
  engine.step(1.0f);
  engine.step(1.0f);
  EXPECT_EQ(s.timer_label->text, "0:01");
  engine.step(1.0f);
  EXPECT_EQ(s.timer->time2, 0.0f);
  EXPECT_EQ(s.timer_label->text, "0:00");
  EXPECT_FALSE(s.timer->islevelfailed);

  // Goes from 0 to -0.5. The label is written while the time is at or above zero, so it keeps the
  // text of the frame before.
  engine.step(0.5f);
  EXPECT_TRUE(s.timer->islevelfailed);
  EXPECT_EQ(s.timer_label->text, "0:00");
}

// A frame that jumps over zero writes nothing: 1.5 - 2.0 = -0.5, so "0:01" stays and "0:00" is
// never shown.
TEST_F(MissionTimerTest, LongFrameKeepsTheLastNonNegativeText) {
  LevelScene s = test::build_level(engine, {.total_time = 2.0f});
  engine.step(0.5f);
  EXPECT_EQ(s.timer_label->text, "0:01");
  engine.step(2.0f);  // from 1.5 s to below 0 in one frame
  EXPECT_TRUE(s.timer->islevelfailed);
  EXPECT_EQ(s.timer_label->text, "0:01");
}

TEST(MissionTimerNoTime, LimitOfZeroOrLessTimesOutOnTheFirstFrameWithoutWritingTheLabel) {
  struct Row {
    float total;
    int32_t minutes, seconds;
  };
  // -3e9 saturates to the lowest 32-bit value: -35791394 minutes and -8 seconds.
  for (const Row row : {Row{0.0f, 0, 0}, Row{-5.0f, 0, -5}, Row{-3e9f, -35791394, -8}}) {
    SCOPED_TRACE(row.total);
    Engine e(test::play_options());
    LevelScene s = test::build_level(e, {.total_time = row.total});
    // The first frame already ends below zero, so the label keeps the starting text from
    // LevelOptions. The accessors still split the negative time, truncating toward zero: -5 - 0.25
    // = -5.25 gives 0 minutes and -5 seconds.
    e.step(0.25f);
    EXPECT_TRUE(s.timer->islevelfailed);
    EXPECT_EQ(s.timer_label->text, "9:59");
    EXPECT_EQ(s.timer->minutes_shown(), row.minutes);
    EXPECT_EQ(s.timer->seconds_shown(), row.seconds);
    e.advance(1.0, 0.25f);
    EXPECT_TRUE(s.failed_panel->shown());
    EXPECT_EQ(s.timer_label->text, "9:59");
  }
}

TEST_F(MissionTimerTest, PauseStopsTheCountdownAndThePendingFailure) {
  LevelScene s = test::build_level(engine, {.total_time = 10.0f});
  engine.step(0.25f);
  ASSERT_TRUE(s.call("LevelPaused"));
  const std::string shown = s.timer_label->text;
  // With the level paused, 30 s of frames must take nothing off the 9.75 s left.
  engine.advance(30.0, 0.25f);
  EXPECT_EQ(s.timer->time2, 9.75f);
  EXPECT_EQ(s.timer_label->text, shown);

  ASSERT_TRUE(s.call("LevelResume"));
  // Forty frames of 0.25 s take 9.75 to -0.25, and the fortieth is the time-out frame, so the
  // whole 1 s delay is still ahead. step_until() loops on the game clock, so it has to come after
  // LevelResume.
  test::step_until(engine, engine.game_time() + 10.0);  // now timed out, failure due in 1 s
  ASSERT_TRUE(s.timer->islevelfailed);
  ASSERT_TRUE(s.call("LevelPaused"));
  engine.advance(30.0, 0.25f);
  EXPECT_FALSE(s.failed_panel->shown());
  ASSERT_TRUE(s.call("LevelResume"));
  engine.advance(1.0, 0.25f);
  EXPECT_TRUE(s.failed_panel->shown());
}

// Winning leaves the timer running, so a level that was won can still time out and show both end
// panels.
TEST_F(MissionTimerTest, WinDoesNotStopTheCountdown) {
  LevelScene s = test::build_level(engine, {.total_time = 2.0f});
  engine.step(0.25f);
  ASSERT_TRUE(s.call("WinLevel"));
  const float at_win = s.timer->time2;
  engine.step(0.25f);
  EXPECT_EQ(s.timer->time2, at_win - 0.25f);

  // Covers the 1.75 s up to the time-out frame (1.5 s left, then -0.25) and the 1 s delay after
  // it.
  engine.advance(3.0, 0.25f);
  EXPECT_TRUE(s.failed_panel->shown());
  EXPECT_TRUE(s.complete_panel->shown());
  EXPECT_FALSE(s.any_control_shown());
}

TEST_F(MissionTimerTest, DirectLevelFailedFailsAtOnceAndKeepsCounting) {
  LevelScene s = test::build_level(engine, {.total_time = 10.0f});
  engine.step(0.25f);
  // Runs the timer's own operation without a time-out, so there is no delay and islevelfailed
  // stays false. The countdown depends on that flag and goes on: 10 - 0.25 - 0.25 = 9.5.
  ASSERT_TRUE(engine.invoke(*s.win, "TimeRequiredScript", "LevelFailed"));
  EXPECT_TRUE(s.failed_panel->shown());
  EXPECT_FALSE(s.timer->islevelfailed);
  engine.step(0.25f);
  EXPECT_EQ(s.timer->time2, 9.5f);
}

// Two controllers in one scene: a snow controller on its own object beside the first-set level.
struct SnowController {
  GameHandler1* controller;
  GameObject* failed_panel;
};
// Sets just two of the controller's references; the others stay as constructed, unlike in
// build_level(). The separate failed panel shows which controller was reached.
SnowController add_snow_controller(Engine& engine) {
  GameObject& object = engine.create_object("Win1");
  GameHandler1& c = engine.add_script<GameHandler1>(object);
  GameObject& failed = test::hidden_object(engine, "FailedPanel1");
  c.FailedPanel = &failed;
  c.instructionpanel = &engine.create_object("InstructionPanel1");
  return {&c, &failed};
}

TEST(MissionTimerTimeOut, ReachesTheLiveFirstSetControllerElseTheSnowOne) {
  struct Row {
    const char* name;
    Controller level;
    bool add_snow;
    bool first_fails, snow_fails;
  };
  const Row rows[] = {
      {"first set only", Controller::kFirstSet, false, true, false},
      {"snow only", Controller::kSnow, false, false, true},
      {"both", Controller::kFirstSet, true, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Engine e(test::play_options());
    LevelScene s = test::build_level(e, {.controller = row.level, .total_time = 0.5f});
    // A null pointer means that this row has no such controller. Its panel check is skipped below,
    // so the expected value for it is not used.
    GameObject* first_failed = row.level == Controller::kFirstSet ? s.failed_panel : nullptr;
    GameObject* snow_failed = row.level == Controller::kSnow ? s.failed_panel : nullptr;
    if (row.add_snow) snow_failed = add_snow_controller(e).failed_panel;
    // The time-out falls at 0.75 s (0.5, 0.25, 0, -0.25) and the failure at 1.75 s, inside these 2
    // s.
    e.advance(2.0, 0.25f);
    if (first_failed) {
      EXPECT_EQ(first_failed->shown(), row.first_fails);
    }
    if (snow_failed) {
      EXPECT_EQ(snow_failed->shown(), row.snow_fails);
    }
    // A single line proves that just one controller handled the failure, also when both are
    // present.
    EXPECT_EQ(test::count_lines(e.log().debug, "Failed"), 1);
    EXPECT_THAT(e.log().error.lines(), IsEmpty());
  }
}

TEST_F(MissionTimerTest, TimeOutWithoutAControllerIsOneFaultLine) {
  test::build_level(engine, {.controller = Controller::kNone, .total_time = 0.5f});
  engine.advance(2.0, 0.25f);
  ASSERT_EQ(engine.log().error.lines().size(), 1u);
  EXPECT_THAT(engine.log().error.lines()[0], HasSubstr("script fault in TimeRequiredScript.LevelFailed"));
  // The flag set at the time-out keeps the failure from being scheduled again, so the fault is not
  // repeated.
  engine.advance(1.0, 0.25f);
  EXPECT_EQ(engine.log().error.lines().size(), 1u);
}

TEST(MissionTimerTimeOut, NeverCallsTheControllerOfAnUnloadedScene) {
  // Filled by the second scene's function when that scene is built, so it must outlive the
  // engine's use of the lambda.
  LevelScene snow;
  auto scenes = std::make_shared<test::TestScenes>();
  scenes->add("MyGaMe", [](Engine& e) { test::build_level(e); }).add("MyGaMe 1", [&](Engine& e) {
    snow = test::build_level(e, {.controller = Controller::kSnow, .total_time = 0.5f});
  });
  Engine e(test::play_options(scenes));
  e.load_scene("MyGaMe");
  e.step(0.25f);
  // Proves that a first-set controller really was registered. Without this the test could pass
  // with nothing left over to call by mistake.
  ASSERT_TRUE(e.class_values<GameHandler>().instance);
  e.load_scene("MyGaMe 1");
  e.step(0.25f);
  ASSERT_EQ(e.scene_name(), "MyGaMe 1");

  // The new scene's timer must reach its own snow controller, with one "Failed" line and no fault
  // from the controller of the scene before.
  e.advance(2.0, 0.25f);
  EXPECT_TRUE(snow.failed_panel->shown());
  EXPECT_THAT(e.log().debug.lines(), ElementsAre("Failed"));
  EXPECT_THAT(e.log().error.lines(), IsEmpty());
}

}  // namespace
}  // namespace convoy
