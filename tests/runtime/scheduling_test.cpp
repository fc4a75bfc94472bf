// Delayed calls and routines: game time, pauses, hiding, destruction, order within a frame.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "tests/runtime/engine_test_util.h"

namespace convoy {
namespace {

using test::only;
using test::TestRecorder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class SchedulingTest : public ::testing::Test {
 protected:
  SchedulingTest() {
    // A step of zero seconds lets both recorders go through their creation and start without using
    // game time, so delays in the tests count from zero.
    engine.step(0.0f);
    TestRecorder::take(engine);
  }
  // Frames of a quarter second, which add up exactly.
  void run(double seconds) { engine.advance(seconds, 0.25f); }
  // Lines ending in "frame" are the on_frame and on_late_frame entries and are dropped. Reading
  // also empties the journal, so a second call sees just what was written since the first.
  std::vector<std::string> calls() {
    std::vector<std::string> out;
    for (const std::string& line : TestRecorder::take(engine))
      if (!line.ends_with("frame")) out.push_back(line);
    return out;
  }

  // The engine must stay declared before the two recorders: members are initialised in declaration
  // order, and both are made from it. R comes before Other, which fixes their order in the
  // journal.
  Engine engine{test::test_options()};
  TestRecorder& r = test::recorder(engine, "R");
  TestRecorder& other = test::recorder(engine, "Other");
};

TEST_F(SchedulingTest, DelayedCallRunsOnceAfterItsGameTimeAndWaitsWhilePaused) {
  r.call_later("Ping", 1.0);
  run(0.75);
  EXPECT_THAT(calls(), IsEmpty());
  engine.set_time_scale(0.0f);
  run(5.0);
  EXPECT_THAT(calls(), IsEmpty()) << "no game time passes at time scale 0";
  // At half speed each 0.25 step adds 0.125 of game time, so the call stands at 0.875 after the
  // first step and reaches its 1.0 on the second.
  engine.set_time_scale(0.5f);
  engine.step(0.25f);
  EXPECT_THAT(calls(), IsEmpty());
  engine.step(0.25f);
  EXPECT_THAT(calls(), ElementsAre("R.Ping"));
  run(2.0);
  EXPECT_THAT(calls(), IsEmpty());
  EXPECT_EQ(engine.pending_calls(), 0u);
}

TEST_F(SchedulingTest, DelayedCallSurvivesHidingButNotDestruction) {
  r.call_later("Ping", 0.5);
  other.call_later("Ping", 0.5);
  r.game_object().set_active(false);
  // Asked between frames, the destroy is carried out at the end of the first frame, at 0.25,
  // before Other's call is due at 0.5.
  engine.destroy(other.game_object());
  run(1.0);
  EXPECT_THAT(only(calls(), "Ping"), ElementsAre("R.Ping"));
}

TEST_F(SchedulingTest, DelayedCallOfADestroyPendingObjectDoesNotRunInItsLastFrame) {
  // The frame hook runs before the due calls of the same frame, so at 0.25 the call is due on an
  // object already marked for destruction and must be dropped.
  other.when["on_frame"] = [](TestRecorder& self) { self.engine().destroy(self.game_object()); };
  other.call_later("Ping", 0.25);
  run(0.5);
  EXPECT_THAT(only(calls(), "Ping"), IsEmpty());
}

TEST_F(SchedulingTest, DueCallsAndWakesRunInDueTimeOrderWithTiesInSchedulingOrder) {
  struct Row {
    const char* name;
    double delay;
  };
  const Row table[] = {{"C1", 0.5}, {"C2", 0.25}, {"C3", 0.5}, {"C4", 0.25}, {"C5", 0.75}};
  for (const Row& row : table) test::recorder(engine, row.name).call_later("Ping", row.delay);
  other.start_routine("late", other.ticks(1, 0.5));
  r.start_routine("early", r.ticks(1, 0.25));
  // One long step makes all the delays due together, so the order comes from the due times and not
  // from separate frames: C2 and C4 at 0.25, C1 and C3 at 0.5, C5 at 0.75.
  engine.step(1.0f);
  std::vector<std::string> due;
  for (const std::string& line : calls())
    if (line.ends_with("Ping") || line.ends_with("tick1")) due.push_back(line);
  // Every call before any routine, though a routine was due first.
  EXPECT_THAT(due,
              ElementsAre("C2.Ping", "C4.Ping", "C1.Ping", "C3.Ping", "C5.Ping", "R.tick1", "Other.tick1"));
}

TEST_F(SchedulingTest, SomethingScheduledWhileDueWorkRunsWaitsAFrame) {
  // From a frame hook a zero delay runs in the same frame; from a delayed call or a routine it waits.
  bool scheduled = false;
  other.when["on_frame"] = [&scheduled](TestRecorder& self) {
    // Without the flag the hook would add another Ping in each frame and spoil the exact lists
    // below.
    if (!std::exchange(scheduled, true)) self.call_later("Ping", 0.0);
  };
  engine.step(0.25f);
  EXPECT_THAT(calls(), ElementsAre("Other.Ping"));

  other.when["Ping"] = [](TestRecorder& self) {
    // Both have zero delay and are already due when made. Running them in the same pass would let
    // a call that schedules itself again keep the frame from ending.
    self.call_later("Pong", 0.0);
    self.start_routine("ticks", self.ticks(1, 0.0));
  };
  other.call_later("Ping", 0.0);
  engine.step(0.25f);
  EXPECT_THAT(calls(), ElementsAre("Other.Ping"));
  engine.step(0.25f);
  EXPECT_THAT(calls(), ElementsAre("Other.Pong", "Other.tick1"));
}

TEST_F(SchedulingTest, RoutineWaitsOnGameTime) {
  r.start_routine("ticks", r.ticks(3, 0.5));
  EXPECT_EQ(engine.live_routines(), 1u);
  run(0.5);
  EXPECT_THAT(calls(), ElementsAre("R.tick1"));
  engine.set_time_scale(0.0f);
  run(3.0);
  EXPECT_THAT(calls(), IsEmpty());
  engine.set_time_scale(1.0f);
  // The pause adds nothing to the wait, so one more second covers the second tick at 0.5 and the
  // third at 1.0, after which the routine ends.
  run(1.0);
  EXPECT_THAT(calls(), ElementsAre("R.tick2", "R.tick3"));
  EXPECT_EQ(engine.live_routines(), 0u);
}

TEST_F(SchedulingTest, DelaysTooLargeForTheClockNeverComeDueAndNegativeOrNaNMeanTheNextFrame) {
  struct Row {
    double delay;
    bool next_frame;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Row table[] = {{1e300, false}, {std::numeric_limits<double>::max(), false},
                       {inf, false},   {-inf, true},
                       {-1.0, true},   {std::nan(""), true}};
  for (const Row& row : table) {
    SCOPED_TRACE(row.delay);
    r.call_later("Ping", row.delay);
    // The script and the delay are passed as parameters because a coroutine keeps its parameters
    // in its own frame. Captures would live in the temporary lambda, which is gone by the time the
    // routine resumes.
    r.start_routine("wait", [](TestRecorder& self, double delay) -> Routine {
      co_await wait_seconds(delay);
      self.write("woke");
    }(r, row.delay));
    run(0.25);
    const std::vector<std::string> due = calls();
    if (row.next_frame)
      EXPECT_THAT(due, ElementsAre("R.Ping", "R.woke"));
    else
      EXPECT_THAT(due, IsEmpty());
    run(1000.0);
    EXPECT_THAT(calls(), IsEmpty());
  }
  // Three rows are too large for the clock: 1e300, the largest double and plus infinity. Each
  // leaves one call and one routine waiting.
  EXPECT_EQ(engine.pending_calls(), 3u) << "the saturated calls stay pending, harmlessly";
  EXPECT_EQ(engine.live_routines(), 3u);
}

TEST(Advance, StepsNothingForANegativeOrNaNSpanOrFrameTime) {
  Engine engine(test::test_options());
  // A frame time of zero or less would never use up the one-second span, so such input has to be
  // refused before any stepping begins.
  for (const auto& [seconds, dt] :
       {std::pair{-1.0, 0.25f}, std::pair{std::nan(""), 0.25f}, std::pair{1.0, 0.0f}, std::pair{1.0, -0.25f},
        std::pair{1.0, std::nanf("")}})
    engine.advance(seconds, dt);
  EXPECT_EQ(engine.frame_count(), 0u);
  engine.advance(1.0, 0.25f);
  EXPECT_EQ(engine.frame_count(), 4u);
}

TEST_F(SchedulingTest, RoutineStopsForGoodWhenHiddenOrDestroyed) {
  r.start_routine("ticks", r.ticks(5, 0.5));
  other.start_routine("ticks", other.ticks(5, 0.5));
  run(0.5);
  EXPECT_THAT(calls(), ElementsAre("R.tick1", "Other.tick1"));
  r.game_object().set_active(false);
  engine.destroy(other.game_object());
  run(1.0);
  // Showing the object again does not revive the routine: the second tick was due at 1.0 and is
  // still missing after three more seconds.
  r.game_object().set_active(true);
  run(3.0);
  EXPECT_THAT(only(calls(), "tick2"), IsEmpty());
  EXPECT_EQ(engine.live_routines(), 0u);
}

Routine hide_own_object(TestRecorder& self) {
  co_await wait_seconds(0.25);
  // The routine is running while its own object is hidden, so it cannot be torn down on the spot.
  // It carries on to the next wait, which is why "hid" is written, and is not resumed after that.
  self.game_object().set_active(false);
  self.write("hid");
  co_await wait_seconds(0.25);
  self.write("resumed after hiding");
}

Routine fault_after_a_wait(TestRecorder& self) {
  self.write("before");
  co_await wait_seconds(0.25);
  List<int32_t> empty;
  // Reading index 3 of an empty list raises the fault, so the last line is not reached. The log
  // names the routine by the string given to start_routine.
  self.write(std::to_string(empty[3]));
  self.write("after");
}

// Starts more routines than the engine has room for, from inside a running routine.
Routine start_many(TestRecorder& self, int count) {
  for (int i = 0; i < count; ++i) self.start_routine("ticks", self.ticks(1, 0.25));
  co_await wait_seconds(0.25);
  self.write("outer done");
}

TEST_F(SchedulingTest, RoutineStartingRoutinesWhileItRuns) {
  r.start_routine("many", start_many(r, 64));
  // The count is 65 before any step, 64 plus the outer one, so a routine runs up to its first wait
  // inside start_routine. Storage that grows meanwhile must not disturb the outer routine, which
  // is still running.
  EXPECT_EQ(engine.live_routines(), 65u);
  engine.step(0.25f);
  const std::vector<std::string> j = calls();
  EXPECT_EQ(only(j, "tick1").size(), 64u);
  EXPECT_THAT(only(j, "outer done"), ElementsAre("R.outer done"));
  EXPECT_EQ(engine.live_routines(), 0u);
}

TEST_F(SchedulingTest, RoutineThatHidesItsOwnObjectEnds) {
  r.start_routine("hide", hide_own_object(r));
  run(1.0);
  EXPECT_THAT(calls(), ElementsAre("R.on_hide", "R.hid"));
  EXPECT_EQ(engine.live_routines(), 0u);
  r.game_object().set_active(true);
  run(1.0);
  EXPECT_THAT(calls(), ElementsAre("R.on_show"));
}

TEST_F(SchedulingTest, FaultInARoutineIsLoggedAndEndsIt) {
  r.start_routine("fault_after_a_wait", fault_after_a_wait(r));
  run(1.0);
  EXPECT_THAT(calls(), ElementsAre("R.before"));
  EXPECT_THAT(
      engine.log().error.lines(),
      ElementsAre("script fault in TestRecorder.fault_after_a_wait (object 'R'): index 3 out of range "
                  "of a list of size 0"));
  EXPECT_EQ(engine.live_routines(), 0u);
  run(0.25);
  // The fault ends the routine alone: the script that started it still gets its frames, and so
  // does the other one.
  EXPECT_THAT(only(TestRecorder::take(engine), "on_frame"), ElementsAre("R.on_frame", "Other.on_frame"));
}

}  // namespace
}  // namespace convoy
