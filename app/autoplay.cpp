/*
 * Plays levels with the driver bot and reports how each went. autoplay_command checks the scenes
 * folder, counts each scene's levels and runs autoplay_level for those asked for, then prints
 * autoplay_line's text for the result. autoplay_level puts the level and vehicle into the store
 * before loading the scene, then steps frames until PlayWatch has an outcome, the time is up or
 * the game asks to quit.
 */
#include "app/autoplay.h"

#include <memory>

#include <fmt/format.h>

#include "app/driver_bot.h"
#include "app/run_summary.h"
#include "play/level_controller.h"
#include "play/mission_timer.h"
#include "runtime/engine.h"
#include "scene/scene_folder.h"
#include "store/progress_store.h"

namespace convoy {

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kGraceAfterLimit = 5.0;  // seconds past the limit before the bot is given up on

// Order matters: autoplay_level selects kFirstLevelSet for the first scene and kSnowLevelSet for
// any other name.
const char* const kLevelScenes[] = {"MyGaMe", "MyGaMe 1"};

// The levels a scene holds: its "Level<n>Win" objects, numbered on from 1.
int32_t level_count(const SceneFolder& folder, const std::string& scene) {
  // Counting stops at the first gap, so Level1Win, Level2Win and Level4Win give 2.
  World world;
  folder.instantiate(scene, world, nullptr);
  int32_t n = 0;
  while (world.find_by_name(fmt::format("Level{}Win", n + 1))) ++n;
  return n;
}

// The last debug line that says how the mission failed ("Level Failed by Head Crash"), passing over the
// bare "Failed" every failure ends with; nothing when there is none.
std::string failure_line(const LogChannel& debug) {
  for (auto it = debug.lines().rbegin(); it != debug.lines().rend(); ++it)
    if ((it->find("Fail") != std::string::npos || it->find("fail") != std::string::npos) && *it != "Failed")
      return *it;
  return {};
}

}  // namespace

// The vehicle a level is meant for, by its label "Level<n>Vehicle" and the vehicles' model labels
// "Vehicle<i>Model"; the first vehicle when the scene names none.
int32_t meant_vehicle(const SceneFolder& folder, const std::string& scene, int32_t level) {
  World world;
  folder.instantiate(scene, world, nullptr);
  const GameObject* label = world.find_by_name(fmt::format("Level{}Vehicle", level));
  const Text* name = label ? label->find<Text>() : nullptr;
  // Model labels are tried from 0 until a number is missing. With models "A" and "B", a level
  // label of "B" gives 1; a text that matches none, or a label without Text, falls through to 0.
  for (int32_t i = 0; name; ++i) {
    const GameObject* model = world.find_by_name(fmt::format("Vehicle{}Model", i));
    if (!model) break;
    if (const Text* t = model->find<Text>(); t && t->text == name->text) return i;
  }
  return 0;
}

AutoplayResult autoplay_level(const std::filesystem::path& scene_dir, const std::string& scene, int32_t level,
                              std::optional<int32_t> vehicle) {
  AutoplayResult r;
  r.scene = scene;
  r.level = level;
  auto folder = std::make_shared<SceneFolder>(scene_dir);
  r.vehicle = vehicle ? *vehicle : meant_vehicle(*folder, scene, level);
  EngineOptions options;
  options.store = std::make_unique<ProgressStore>();
  options.scenes = folder;
  options.config = folder->config();
  Engine engine(std::move(options));
  const bool snow = scene != kLevelScenes[0];
  engine.store().set_int((snow ? kSnowLevelSet : kFirstLevelSet).selected_key, level);
  engine.store().set_int(keys::kCar, r.vehicle);
  engine.load_scene(scene);
  engine.step(kFrame);

  const std::string prefix = fmt::format("Level{}", level);
  if (const GameObject* m = engine.find_by_name(prefix + "Mission"))
    if (const Text* t = m->find<Text>()) r.mission = t->text;
  // Without this timer the limit stays 0 and the run gets only the grace seconds.
  if (const GameObject* win = engine.find_by_name(prefix + "Win"))
    if (const TimeRequiredScript* timer = win->find<TimeRequiredScript>()) r.limit = timer->totalTime;

  DriverBot bot;
  PlayWatch watch;
  watch.after_frame(engine);
  // Taken after the load and the first frame, so error lines from those are not listed among the
  // level's faults.
  const uint64_t faults_before = engine.log().error.written();
  std::optional<std::pair<bool, double>> outcome;
  // Frames as well as game time: a panel that stops the clock (the video offer) would stop it for good.
  const auto frames = static_cast<int64_t>((r.limit + kGraceAfterLimit) / kFrame);
  // Each pass lets the bot steer, steps the engine and then updates the watch, whose outcome is
  // tested before the next pass. With a 60 s limit the run may last 65 s of game time, about 3,900
  // frames.
  for (int64_t i = 0; i < frames && !(outcome = watch.last_outcome()) &&
                      engine.game_time() < r.limit + kGraceAfterLimit && !engine.quit_requested();
       ++i) {
    bot.drive(engine);
    engine.step(kFrame);
    watch.after_frame(engine);
  }
  bot.stop(engine);
  r.stuck = bot.times_stuck();
  r.flipped = bot.times_flipped();
  const LogChannel& errors = engine.log().error;
  const uint64_t new_faults = errors.written() - faults_before;
  // Picks the newest lines: 100 held and 3 new start at index 97. The min keeps the unsigned
  // subtraction from wrapping if more lines were written than are held.
  for (std::size_t i = errors.lines().size() - std::min<std::size_t>(errors.lines().size(), new_faults);
       i < errors.lines().size(); ++i)
    r.faults.push_back(errors.lines()[i]);
  if (outcome) {
    r.won = outcome->first;
    r.seconds = outcome->second;
    if (!r.won) {
      const std::string line = failure_line(engine.log().debug);
      // Time is tested first: with a 90 s limit, a failure at 90.5 s reads as time run out
      // whatever the log says, while one at 40 s quotes the log's failure line if there is one.
      r.why = r.seconds >= r.limit ? "the time ran out"
              : line.empty()       ? "the mission failed"
                                   : "\"" + line + "\"";
    } else if (r.seconds > r.limit) {
      // The loop runs past the limit, so a win at 92 s of 90 can turn up here; a win at exactly 90
      // s stands.
      r.won = false;
      r.why = "won after the time limit";
    }
  } else {
    r.seconds = engine.game_time();
    const std::string line = failure_line(engine.log().debug);
    r.why = line.empty() ? "neither won nor failed when the time was up" : "stopped after \"" + line + "\"";
  }
  return r;
}

std::string autoplay_line(const AutoplayResult& r) {
  std::string line = fmt::format(
      "{:<9} level {:>2}  {:<6} {:>6.1f} s of {:>3.0f} s  vehicle {}  stuck {}, flipped {}", r.scene, r.level,
      r.won ? "won" : "FAILED", r.seconds, r.limit, r.vehicle, r.stuck, r.flipped);
  if (!r.won) line += fmt::format("  ({})", r.why);
  if (!r.faults.empty())
    line += fmt::format("  [{} script fault line{}: {}]", r.faults.size(), r.faults.size() == 1 ? "" : "s",
                        r.faults.front());
  return line + "  " + r.mission;
}

int autoplay_command(const AutoplayCommand& command, std::FILE* out, std::FILE* err) {
  const std::filesystem::path dir =
      command.scenes ? std::filesystem::path(*command.scenes) : default_scene_dir();
  std::vector<std::string> scenes;
  for (const char* s : kLevelScenes)
    if (command.set.empty() || command.set == s) scenes.emplace_back(s);
  if (scenes.empty()) {
    fmt::print(err, "convoy autoplay: --set \"{}\": the level sets are \"{}\" and \"{}\"\n", command.set,
               kLevelScenes[0], kLevelScenes[1]);
    return 2;
  }
  std::shared_ptr<SceneFolder> folder;
  try {
    folder = std::make_shared<SceneFolder>(dir);
    folder->validate_all();
  } catch (const std::exception& e) {
    fmt::print(err, "convoy autoplay: scenes in {}: {}\n", dir.string(), e.what());
    return 2;
  }
  int32_t played = 0, won = 0;
  for (const std::string& scene : scenes) {
    const int32_t count = level_count(*folder, scene);
    // Each scene is checked as its turn comes: with 15 and 10 levels, --level 12 plays in the
    // first scene and returns 2 at the second.
    if (command.level && (*command.level < 1 || *command.level > count)) {
      fmt::print(err, "convoy autoplay: --level {}: \"{}\" has levels 1 to {}\n", *command.level, scene,
                 count);
      return 2;
    }
    for (int32_t n = 1; n <= count; ++n) {
      if (command.level && n != *command.level) continue;
      const AutoplayResult r = autoplay_level(dir, scene, n, command.vehicle);
      ++played;
      won += r.won ? 1 : 0;
      fmt::print(out, "{}\n", autoplay_line(r));
      // Flushed so each result shows as soon as its level ends, even when out is a pipe or a file.
      std::fflush(out);
    }
  }
  fmt::print(err, "convoy autoplay: {} of {} level{} won within {} time limit{}\n", won, played,
             played == 1 ? "" : "s", played == 1 ? "its" : "their", played == 1 ? "" : "s");
  return won == played ? 0 : 1;
}

}  // namespace convoy
