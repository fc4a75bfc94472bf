// Quitting the application ends a scenario run: the steps after the quit never happen.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/scenario_parser.h"
#include "app/scenario_runner.h"
#include "runtime/engine.h"
#include "tests/support.h"

namespace convoy {
namespace {

using ::testing::HasSubstr;

// The main menu's quit button, reduced to what the run needs.
class QuitButtonTarget : public Script {
 public:
  static void describe(ClassBuilder<QuitButtonTarget>& c) { c.op("Yes", &QuitButtonTarget::Yes); }
  void on_frame() { log("frame"); }
  void Yes() { engine().app().quit(); }
};

TEST(ScenarioQuit, QuitEndsTheRunAndLaterStepsNeverRun) {
  register_class<QuitButtonTarget>("QuitButtonTarget");
  test::TempDir dir;
  dir.write("build.json", R"({ "scenes": [ { "name": "Menu", "file": "menu.json" } ] })");
  dir.write("menu.json",
            R"({ "objects": [ { "id": "Menu", "parts": [ { "type": "QuitButtonTarget" } ] } ] })");
  const Scenario scenario = parse_scenario(
      "load Menu\n"
      "call Menu QuitButtonTarget.Yes\n"
      "frames 5\n"
      "expect log \"never written\"\n",
      "quit.scenario");
  RunOptions options;
  options.scene_dir = dir.path();
  const RunResult result = run_scenario(scenario, options);
  EXPECT_EQ(result.exit_code, 0);
  ASSERT_EQ(result.messages.size(), 1u);
  EXPECT_THAT(result.messages[0], HasSubstr("quit.scenario:2: the game quit"));
  EXPECT_EQ(result.frames, 1u);  // only the frame of the load
}

}  // namespace
}  // namespace convoy
