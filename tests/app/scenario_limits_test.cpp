// Frame counts and frame times a scenario cannot mean: each is refused at its line (exit status 2)
// before a frame runs, instead of converting to an integer with undefined behaviour and passing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/scenario_parser.h"
#include "tests/app/scenario_fixture.h"

namespace convoy {
namespace {

using test::joined;
using ::testing::HasSubstr;

class ScenarioLimits : public test::ScenarioTest {};

struct LimitCase {
  const char* steps;  // after `load Yard` on line 1
  // Counted from 1 with the load included, so the first line of `steps` is 2 and each line break
  // in it adds one.
  int line;           // the line refused
  const char* what;
};

// At the default 1/60 s, 1666667 s needs 1666667 * 60 = 100000020 frames, 20 past the limit. At dt
// 0.5, 50000000.5 s gives 100000001, one too many. With dt 1e-44, 1e300 s divides to more than a
// double can hold, hence the "inf" in that message. The frame-time rows rest on float's range:
// 1e-320 rounds to 0 and 1e39 exceeds its maximum of about 3.4e38.
TEST_F(ScenarioLimits, CountsAndFrameTimesPastTheLimitsAreRefusedAtTheirLine) {
  const LimitCase cases[] = {
      {"wait 1e300", 2,
       "waiting 1e+300 s at a frame time of 0.016666666666666666 s takes 6e+301 frames, more "
       "than the 100000000 frames one step may take (about 19 days at 60 Hz)"},
      {"wait 1e18", 2, "takes 6e+19 frames, more than the 100000000 frames"},
      {"wait 1666667", 2, "takes 100000020 frames, more than"},
      {"wait nan", 2, R"(expected seconds, found "nan" (a finite number is needed))"},
      {"wait inf", 2, R"(expected seconds, found "inf")"},
      {"wait 1e999", 2, R"(expected seconds, found "1e999")"},
      {"frames 100000001", 2, "frames 100000001 is more than the 100000000 frames one step may take"},
      {"frames 99999999999999999999", 2, "frames 99999999999999999999 is more than the 100000000 frames"},
      {"frames 1e18", 2, R"(frames needs a whole number of frames, 0 or more, found "1e18")"},
      {"frames -99999999999999999999", 2, "frames needs a whole number of frames, 0 or more"},
      {"frames 1 nan", 2, R"(expected a frame time in seconds, found "nan")"},
      {"frames 1 1e-320", 2,
       "a frame time of 1e-320 s is 0 as the engine's float frame time (the smallest is about 1.4e-45 s); "
       "write 0 for frames without time"},
      {"frames 1 1e39", 2, "a frame time of 1e39 s does not fit in the engine's float frame time"},
      {"dt 1e-320", 2, "a frame time of 1e-320 s is 0 as the engine's float frame time"},
      {"dt 1e39", 2, "a frame time of 1e39 s does not fit in the engine's float frame time"},
      {"dt -0.5", 2, "the frame time must be above 0"},
      {"dt nan", 2, R"(expected a frame time in seconds, found "nan")"},
      // What the count depends on is the dt of the lines before: the wait is the line at fault.
      {"dt 1e-9\nwait 1", 3, "waiting 1 s at a frame time of 1e-09 s takes 1000000000 frames, more than"},
      {"dt 0.5\nwait 50000000.5", 3, "takes 100000001 frames, more than"},
      {"dt 1e-44\nwait 1e300", 3, "takes inf frames, more than"},
      {"dt 0.5\nframes 2\ndt 1e-8\nexpect scene Yard\nwait 1.5", 6, "takes 150000000 frames"},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.steps);
    const RunResult r = run(std::string("load Yard\n") + c.steps + "\n");
    EXPECT_EQ(r.exit_code, 2);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_THAT(r.messages[0], ::testing::StartsWith(at(c.line)));
    EXPECT_THAT(r.messages[0], HasSubstr(c.what));
    EXPECT_EQ(r.frames, 0u);
  }
}

// Only parses, so the steps of 100000000 frames cost nothing to check and no scene files are
// needed: parse_scenario accepts `load Yard` here without being given a build list.
TEST(ScenarioLimitsParse, EveryStepGetsItsFrameCountAndFrameTimeUpToTheLimit) {
  const Scenario s = parse_scenario(
      "frames 100000000\n"
      "dt 0.5\n"
      "wait 50000000\n"  // exactly the limit
      "wait 0\n"
      "frames 3 0\n"  // frames without time stay allowed
      "dt 1e-30\n"    // tiny, yet a float above 0
      "frames 2\n"
      "load Yard\n"
      "wait 1e-29\n",
      "limits.scenario");
  struct Want {
    StepKind kind;
    int64_t count;
    float frame_dt;
  };
  // Both kDt rows expect 1/60, even the one after `dt 0.5`: a dt step does not carry the time it
  // sets, the steps after it do. `frames 3 0` carries its own time of 0 instead of the 0.5 in
  // force. The last wait gives 1e-29 / 1e-30 = 10 frames.
  const Want want[] = {
      {StepKind::kFrames, 100'000'000, 1.0f / 60.0f},
      {StepKind::kDt, 0, 1.0f / 60.0f},
      {StepKind::kWait, 100'000'000, 0.5f},
      {StepKind::kWait, 0, 0.5f},
      {StepKind::kFrames, 3, 0.0f},
      {StepKind::kDt, 0, 1.0f / 60.0f},
      {StepKind::kFrames, 2, 1e-30f},
      {StepKind::kLoad, 0, 1e-30f},
      {StepKind::kWait, 10, 1e-30f},
  };
  // Has to be fatal: the loop indexes `want` by the number of parsed steps and would read past its
  // end if there were more.
  ASSERT_EQ(s.steps.size(), std::size(want));
  for (std::size_t i = 0; i < s.steps.size(); ++i) {
    SCOPED_TRACE(s.steps[i].source);
    EXPECT_EQ(s.steps[i].kind, want[i].kind);
    EXPECT_EQ(s.steps[i].count, want[i].count);
    EXPECT_EQ(s.steps[i].frame_dt, want[i].frame_dt);
  }
}

// The load adds the leading 1. 1.25 s at 0.5 s is 2.5 frames, rounded up to 3, and the frame
// without time still counts.
TEST_F(ScenarioLimits, TheRunStepsTheFramesTheParserCounted) {
  const RunResult r = run("load Yard\ndt 0.5\nwait 1.25\nframes 2\nframes 1 0\ndt 1e-30\nwait 1e-29\n");
  ASSERT_EQ(r.exit_code, 0) << joined(r.messages);
  EXPECT_EQ(r.frames, 1u + 3u + 2u + 1u + 10u);
}

}  // namespace
}  // namespace convoy
