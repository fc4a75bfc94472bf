// Script faults fail a run unless an `expect fault` accounts for them: one expectation covers every
// line of a fault from the previous expect fault on, so a frame hook that faults every frame needs one.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "runtime/engine.h"
#include "tests/app/scenario_fixture.h"

namespace convoy {
namespace {

using test::joined;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Faults in every frame; `Ok` is an operation that does not, `Fail` one that does.
class FaultsEveryFrame : public Script {
 public:
  List<Ref<GameObject>> items;
  static void describe(ClassBuilder<FaultsEveryFrame>& c) {
    c.field("items", &FaultsEveryFrame::items);
    c.op("Fail", &FaultsEveryFrame::Fail);
  }
  void on_frame() { items[3]->set_active(false); }
  void Fail() { items[7]->set_active(false); }
};

constexpr const char* kFrameFault =
    "script fault in FaultsEveryFrame.on_frame (object 'Hook'): index 3 out of range of list items (size 0)";
constexpr const char* kResetFault = "script fault in DemoBeacon.Reset (object 'Broken')";

class ScenarioFaults : public test::ScenarioTest {
 protected:
  void SetUp() override {
    ScenarioTest::SetUp();
    register_class<FaultsEveryFrame>("FaultsEveryFrame");
    test::write_file(dir_ / "scenes/build.json", R"({ "scenes": [ { "name": "Yard", "file": "yard.json" },
                                                           { "name": "Hooked", "file": "hooked.json" } ] })");
    test::write_file(dir_ / "scenes/hooked.json", R"({ "objects": [
      { "id": "hook", "name": "Hook", "parts": [ { "type": "FaultsEveryFrame" } ] },
      { "id": "broken", "name": "Broken", "parts": [ { "type": "DemoBeacon", "fields": { "Delay": 0, "From": 0 } } ] }
    ] })");
  }
};

struct FaultCase {
  const char* name;
  const char* steps;
  int code;
  const char* message;  // in the messages when the run fails; "" when it passes
};

TEST_F(ScenarioFaults, AFaultNoExpectationAccountsForFailsTheRun) {
  const FaultCase cases[] = {
      {"a faulting call", "load Yard\ncall Broken DemoBeacon.Reset\nexpect scene Yard\n", 1,
       "t.scenario:2: call Broken DemoBeacon.Reset: unexpected script fault in DemoBeacon.Reset (object "
       "'Broken')"},
      {"expected", "load Yard\ncall Broken DemoBeacon.Reset\nexpect fault \"DemoBeacon.Reset\"\n", 0, ""},
      {"expected later in the run", "load Yard\ncall Broken DemoBeacon.Reset\nwait 1\nexpect fault Reset\n",
       0, ""},
      {"expect error does not account for a fault",
       "load Yard\ncall Broken DemoBeacon.Reset\nexpect error \"DemoBeacon.Reset\"\n", 1,
       "unexpected script fault in DemoBeacon.Reset"},
      {"an expected fault that never came", "load Yard\nexpect fault \"DemoBeacon.Reset\"\n", 1,
       "t.scenario:2: expect fault \"DemoBeacon.Reset\": found no fault line written since the previous "
       "expect fault"},
      {"only fault lines are searched", "load Yard\ncall Car DemoMover.Drive 1\nexpect fault Drive\n", 1,
       "found no fault line written since the previous expect fault"},
      {"the frame hook: one expectation for every repeat, before and after it",
       "load Hooked\nframes 5\nexpect fault FaultsEveryFrame.on_frame\nwait 20\n", 0, ""},
      {"the frame hook unexpected: ten lines and the hundredth, from the load on", "load Hooked\nwait 2\n", 1,
       "t.scenario:1: load Hooked: unexpected script fault in FaultsEveryFrame.on_frame"},
      {"each expect fault finds a line of its own",
       "load Yard\ncall Broken DemoBeacon.Reset\nexpect fault Reset\nexpect fault Reset\n", 1,
       "t.scenario:4: expect fault Reset: found no fault line written since the previous expect fault"},
      {"a fault before the line the previous expect fault matched is not the next one's",
       "load Hooked\ncall Broken DemoBeacon.Reset\ncall Hook FaultsEveryFrame.Fail\n"
       "expect fault FaultsEveryFrame.Fail\nexpect fault DemoBeacon.Reset\n",
       1,
       "t.scenario:5: expect fault DemoBeacon.Reset: found no fault line written since the previous expect "
       "fault"},
      {"two faults, one expected", "load Hooked\ncall Broken DemoBeacon.Reset\nexpect fault on_frame\n", 1,
       "t.scenario:2: call Broken DemoBeacon.Reset: unexpected script fault in DemoBeacon.Reset"},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult r = run(c.steps);
    EXPECT_EQ(r.exit_code, c.code) << joined(r.messages);
    if (c.code == 0) {
      EXPECT_THAT(r.messages, IsEmpty());
      EXPECT_THAT(r.faults, IsEmpty());
    } else {
      EXPECT_THAT(joined(r.messages), HasSubstr(c.message));
    }
  }
}

TEST_F(ScenarioFaults, TheUnexpectedFaultsAreListedOncePerLineWithTheirStepAndCounted) {
  // 121 frames: the engine writes the fault ten times, then once more at the hundredth repeat.
  const RunResult r = run("load Hooked\nwait 2\ncall Broken DemoBeacon.Reset\n");
  EXPECT_EQ(r.exit_code, 1);
  const std::string file = scenario_file().string();
  EXPECT_THAT(r.faults,
              ElementsAre(file + ":1: load Hooked: unexpected " + kFrameFault + " (10 lines)",
                          file + ":2: wait 2: unexpected " + kFrameFault + " (happened 100 times)",
                          HasSubstr(file + ":3: call Broken DemoBeacon.Reset: unexpected " + kResetFault)));
  ASSERT_EQ(r.messages.size(), 4u);
  EXPECT_EQ(
      r.messages[3],
      file + ": 12 script fault lines that no `expect fault` accounts for (--allow-faults lets faults pass)");
}

TEST_F(ScenarioFaults, AllowedFaultsAreListedAndPass) {
  const RunResult r = run("load Yard\ncall Broken DemoBeacon.Reset\n", {}, true);
  EXPECT_EQ(r.exit_code, 0) << joined(r.messages);
  EXPECT_THAT(r.messages, IsEmpty());
  ASSERT_EQ(r.faults.size(), 1u);
  EXPECT_THAT(r.faults[0],
              HasSubstr(":2: call Broken DemoBeacon.Reset: unexpected " + std::string(kResetFault)));
  // An expectation is still an expectation.
  EXPECT_EQ(run("load Yard\nexpect fault Reset\n", {}, true).exit_code, 1);
}

TEST_F(ScenarioFaults, AFailedStepStopsTheRunBeforeFaultsAreJudged) {
  // The expectation that would have accounted for the fault comes after the failing step.
  const RunResult r =
      run("load Yard\ncall Broken DemoBeacon.Reset\nexpect text Count \"9\"\nexpect fault Reset\n");
  EXPECT_EQ(r.exit_code, 1);
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_THAT(r.messages[0], HasSubstr("t.scenario:3: expect text Count"));
  EXPECT_THAT(r.faults, IsEmpty());
}

TEST_F(ScenarioFaults, MoreObjectsFaultingAtOneSiteThanTheLogKeepsNeedOneExpectation) {
  // Each object faults in the load frame, one more than the window holds; the engine throttles them by
  // their site, so the log keeps up and one expect fault accounts for all of them.
  std::string objects;
  for (std::size_t i = 0; i <= LogChannel::kDefaultWindow; ++i)
    objects +=
        fmt::format(R"({}{{ "id": "h{}", "parts": [ {{ "type": "FaultsEveryFrame" }} ] }})", i ? "," : "", i);
  test::write_file(dir_ / "scenes/hooked.json", R"({ "objects": [)" + objects + "] }");
  const RunResult r = run("load Hooked\nexpect fault FaultsEveryFrame.on_frame\n");
  EXPECT_EQ(r.exit_code, 0) << joined(r.messages);
  EXPECT_LT(r.error_lines.size(), 20u);
}

}  // namespace
}  // namespace convoy
