// A session recorded as a scenario replays through the scenario runner to the same positions and
// store: the frames between inputs, clicks by name, held controls, and the starting store.

#ifdef CONVOY_WINDOW

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/scenario_parser.h"
#include "app/scenario_runner.h"
#include "tests/window/window_fixture.h"
#include "window/recorder.h"

namespace convoy {
namespace {

using ::testing::HasSubstr;

TEST(Recorder, ARecordedDriveReplaysToTheSameOutcome) {
  auto owned = test::game_engine();
  Engine& engine = *owned;
  engine.store().set_int("LevelSelected", 2);
  engine.store().set_int("Car", 0);
  engine.store().set_int("two\nlines", 7);  // a key the scenario must write escaped to read it back
  Recorder rec;
  rec.start(engine.store(), "MyGaMe");
  engine.load_scene("MyGaMe");
  auto steps = [&](int n) {
    for (int i = 0; i < n; ++i) {
      engine.step(1.0f / 60.0f);
      rec.frame();
    }
  };
  steps(150);
  auto control = [&](DriveControl c, bool held) {
    engine.vehicles().set_held(c, held);
    rec.control(c, held);
  };
  control(DriveControl::kAccelerate, true);
  steps(90);
  control(DriveControl::kSteerLeft, true);
  steps(40);
  control(DriveControl::kSteerLeft, false);
  control(DriveControl::kAccelerate, false);
  GameObject& pause = *engine.find_by_name("PauseButton");
  engine.click(*pause.find<Button>());
  rec.click(engine, pause);
  steps(5);
  const Vec3 at = engine.find_by_name("Vehicle0")->position();
  ASSERT_GT(glm::length(at - Vec3(100, 0, 0)), 5.0f);  // it drove

  const std::string text = rec.finish(engine);
  EXPECT_THAT(text, HasSubstr("set LevelSelected 2\n"));
  EXPECT_THAT(text, HasSubstr("set \"two\\nlines\" 7\n"));
  EXPECT_THAT(text, HasSubstr("hold accelerate\nframes 90\nhold left\nframes 40\nrelease left\n"));
  EXPECT_THAT(text, HasSubstr("click PauseButton\nframes 5\n"));
  EXPECT_THAT(text, HasSubstr("expect position Vehicle0 "));

  RunOptions run;
  run.scene_dir = default_scene_dir();
  const RunResult result = run_scenario(parse_scenario(text, "recorded.scenario"), run);
  EXPECT_EQ(result.exit_code, 0) << text << (result.messages.empty() ? "" : result.messages[0]);
}

}  // namespace
}  // namespace convoy

#endif  // CONVOY_WINDOW
