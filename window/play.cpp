// `convoy play`: the game in a window. The same engine and scripts as `convoy run`, stepped at a fixed
// 60 Hz fed by real time (several steps a displayed frame when the display is slow; game time is never
// skipped nor stepped twice), drawn after each batch of steps.

#include "app/play_command.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "app/cli.h"
#include "app/scenario_runner.h"
#include "core/file_output.h"
#include "runtime/engine.h"
#include "scene/scene_file.h"
#include "scene/scene_folder.h"
#include "store/progress_store.h"
#include "window/audio.h"
#include "window/desktop_app.h"
#include "window/recorder.h"
#include "window/reloadable_scenes.h"
#include "window/screen.h"

namespace convoy {

namespace fs = std::filesystem;

namespace {

constexpr float kStep = 1.0f / 60.0f;
// Steps one displayed frame may run to catch up; what is left waits for the next frames, so a stall
// costs smoothness for a moment, never game time.
constexpr int kMaxStepsPerFrame = 8;

const char* kNoDisplay =
    "convoy play: no display to open a window on; run it under a virtual one with `xvfb-run -a convoy play "
    "...`, or play scenarios headless with `convoy run SCENARIO`\n";

int no_window(const std::string& error, std::FILE* err) {
  if (error == "no display")
    fmt::print(err, "{}", kNoDisplay);
  else
    fmt::print(err, "convoy play: {}; `convoy run SCENARIO` plays headless\n", error);
  return 2;
}

bool save_screenshot(const Screen& screen, const PlayCommand& cmd, std::FILE* err) {
  if (!cmd.screenshot) return true;
  std::string error;
  if (screen.write_screenshot(*cmd.screenshot, error)) return true;
  fmt::print(err, "convoy play: --screenshot: {}\n", error);
  return false;
}

// Both outputs are checked before the session starts: a session played by hand must not be lost at its end
// to a path that could never be written.
bool outputs_writable(const PlayCommand& cmd, std::FILE* err) {
  const std::pair<const char*, const std::optional<std::string>*> outputs[] = {
      {"--screenshot", &cmd.screenshot}, {"--record", &cmd.record}};
  for (const auto& [option, path] : outputs) {
    if (!*path) continue;
    if ((*path)->empty()) {
      fmt::print(err, "convoy play: {} is empty; give the path\n", option);
      return false;
    }
    if (const std::string problem = output_path_problem(**path); !problem.empty()) {
      fmt::print(err, "convoy play: {} {}: {}\n", option, **path, problem);
      return false;
    }
  }
  return true;
}

// The scenario drives the engine; the window shows every frame it steps.
int play_scenario(const PlayCommand& cmd, Screen& screen, Audio& audio, RunOptions options, std::FILE* err) {
  int64_t frames = 0;
  options.after_frame = [&](Engine& engine) {
    audio.update(engine);
    screen.poll(engine);
    screen.draw(engine, cmd.screenshot.has_value());
    ++frames;
    if (screen.closed() || (cmd.frames && frames >= *cmd.frames)) engine.app().quit();
  };
  const RunResult result = run_scenario_file(find_input(*cmd.scenario), options);
  const bool stopped_early = screen.closed() || (cmd.frames && frames >= *cmd.frames);
  // A run the window or --frames cut short ends with the quit notice; anything else is the verdict.
  for (const std::string& message : result.messages)
    if (!stopped_early || result.exit_code != 0) fmt::print(err, "{}\n", message);
  if (result.exit_code == 0)
    fmt::print(err, "convoy play: {}: {} ({} frames)\n", *cmd.scenario,
               stopped_early ? "stopped before its end" : "every expectation held", result.frames);
  const bool saved = save_screenshot(screen, cmd, err);
  return result.exit_code != 0 ? result.exit_code : (saved ? 0 : 2);
}

// The driving control a button works on the shown player's vehicle, if it is one of its buttons.
std::optional<DriveControl> control_of(const Engine& engine, const Button& b) {
  const GameObject* player = engine.find_with_tag("Player");
  const Vehicle* v = player ? player->find<Vehicle>() : nullptr;
  if (!v) return std::nullopt;
  const std::pair<const Ref<Button>*, DriveControl> buttons[] = {{&v->steer_left, DriveControl::kSteerLeft},
                                                                 {&v->steer_right, DriveControl::kSteerRight},
                                                                 {&v->accelerate, DriveControl::kAccelerate},
                                                                 {&v->brake, DriveControl::kBrake}};
  for (const auto& [ref, control] : buttons)
    if (ref->get() == &b) return control;
  return std::nullopt;
}

}  // namespace

int play_command(const PlayCommand& cmd, std::FILE* out, std::FILE* err) {
  if (cmd.frames && *cmd.frames < 1) {
    fmt::print(err, "convoy play: --frames must be at least 1\n");
    return 2;
  }
  if (!outputs_writable(cmd, err)) return 2;
  const auto run = run_options(cmd.scenes, cmd.store, cmd.memory_store, cmd.seed, "convoy play", out, err);
  if (!run) return 2;
  const RunOptions& options = *run;
  if (cmd.scenario && (cmd.record || cmd.scene)) {
    fmt::print(err, "convoy play: --scenario plays its own scenes; it takes no SCENE and no --record\n");
    return 2;
  }

  std::shared_ptr<ReloadableScenes> scenes;
  if (!cmd.scenario) {
    try {
      auto folder = std::make_shared<SceneFolder>(options.scene_dir);
      folder->validate_all();
      scenes = std::make_shared<ReloadableScenes>(std::move(folder));
    } catch (const std::exception& e) {
      fmt::print(err, "convoy play: {}\n", e.what());
      return 2;
    }
    if (cmd.scene && scenes->index_of(*cmd.scene) < 0) {
      fmt::print(err, "convoy play: scene \"{}\" is not in {}\n", *cmd.scene,
                 (options.scene_dir / "build.json").string());
      return 2;
    }
  }

  std::string error;
  std::unique_ptr<Screen> screen = Screen::open(cmd.width, cmd.height, error);
  if (!screen) return no_window(error, err);
  if (cmd.low_detail) screen->set_world_detail(WorldDraw::kLowDetail);
  Audio audio;
  if (cmd.scenario) return play_scenario(cmd, *screen, audio, options, err);

  std::unique_ptr<ProgressStore> store;
  if (options.store_file)
    store =
        ProgressStore::open(*options.store_file, [err](const std::string& m) { fmt::print(err, "{}\n", m); });
  else
    store = std::make_unique<ProgressStore>();
  EngineOptions eo;
  eo.seed = cmd.seed;
  eo.store = std::move(store);
  eo.scenes = scenes;
  eo.config = scenes->folder().config();
  eo.app = std::make_unique<DesktopApp>();
  Engine engine(std::move(eo));
  engine.log().debug.echo_to(out);
  engine.log().error.echo_to(err);
  const std::string first = cmd.scene.value_or(scenes->name_of(0));
  engine.load_scene(first);

  Recorder recorder;
  if (cmd.record) recorder.start(engine.store(), first);
  Screen::Listener listener;
  listener.clicked = [&](Button& b) {
    if (cmd.record) recorder.click(engine, b.game_object());
  };
  listener.control = [&](DriveControl c, bool held) {
    if (cmd.record) recorder.control(c, held);
  };
  // A held pedal or steering button is recorded as the control it works, which drives the same way on
  // replay (a scenario holds controls, not buttons).
  listener.held = [&](Button& b, bool down) {
    if (!cmd.record) return;
    if (const auto c = control_of(engine, b)) recorder.control(*c, down);
  };
  listener.reload = [&] {
    const std::string scene = engine.scene_name();
    try {
      scenes->reload(scene);
      engine.load_scene(scene);
      screen->set_notice("");
      engine.log().error.write(fmt::format("reload: scene \"{}\" read again and restarted", scene));
    } catch (const std::exception& e) {
      screen->set_notice(fmt::format("reload failed: {}", e.what()));
      engine.log().error.write(fmt::format("reload: {}; the running scene stays", e.what()));
    }
  };
  screen->set_listener(listener);

  int64_t steps = 0;
  double last = Screen::now(), owed = kStep;  // the first frame steps at once
  while (!screen->closed() && !engine.quit_requested()) {
    screen->poll(engine);
    const double t = Screen::now();
    owed += t - last;
    last = t;
    for (int n = 0; owed >= kStep && n < kMaxStepsPerFrame; ++n) {
      const double s0 = Screen::now();
      engine.step(kStep);
      screen->note_step_time(Screen::now() - s0);
      owed -= kStep;
      ++steps;
      if (cmd.record) recorder.frame();
      if (cmd.frames && steps >= *cmd.frames) break;
    }
    audio.update(engine);
    screen->draw(engine, cmd.screenshot.has_value());
    if (cmd.frames && steps >= *cmd.frames) break;
    // A display faster than the steps: rest until the next one is due rather than spin.
    screen->wait(kStep - owed);
  }
  int code = save_screenshot(*screen, cmd, err) ? 0 : 2;
  if (cmd.record) {
    std::string problem;
    if (!write_output_file(*cmd.record, recorder.finish(engine), problem)) {
      fmt::print(err, "convoy play: --record: cannot write the recording to {}: {}\n", *cmd.record, problem);
      code = 2;
    } else {
      fmt::print(err, "convoy play: session recorded to {}; replay it with convoy run {} --memory-store\n",
                 *cmd.record, *cmd.record);
    }
  }
  return code;
}

}  // namespace convoy
