#pragma once
// `convoy autoplay`: the driver bot (driver_bot.h) plays levels from a fresh memory store, one engine
// per level, headless at full speed, and says for each whether it was won within its time limit. It is
// the proof that every level can be played, and the first thing to run after changing a level.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace convoy {

// One level played.
struct AutoplayResult {
  std::string scene;    // "MyGaMe" or "MyGaMe 1"
  int32_t level = 0;    // 1, 2, ... within its scene
  std::string mission;  // the level's mission sentence, as the level shows it
  bool won = false;
  std::string why;       // for a level not won: the time ran out, the line the mission failed with, ...
  double seconds = 0.0;  // game time from the level's start to its outcome (or to giving up)
  double limit = 0.0;    // the level's time limit
  int32_t vehicle = 0;   // the vehicle driven ("Car"): the one the level is meant for, unless asked
  int32_t stuck = 0, flipped = 0;
  std::vector<std::string> faults;  // script fault lines the level wrote
};

// What to play: a level scene ("MyGaMe", "MyGaMe 1"; empty: both) and a level of it (nothing: all).
struct AutoplayCommand {
  std::optional<std::string> scenes;  // unset: the project's scenes folder
  std::string set;
  std::optional<int32_t> level;
  std::optional<int32_t> vehicle;  // unset: each level in the vehicle it is meant for
};

// Plays one level of a scene folder in `vehicle` (unset: the one the level is meant for).
AutoplayResult autoplay_level(const std::filesystem::path& scene_dir, const std::string& scene, int32_t level,
                              std::optional<int32_t> vehicle = std::nullopt);
// The line `convoy autoplay` prints for a level.
std::string autoplay_line(const AutoplayResult& r);
// Every level asked for, a line each on `out` as it is played; 0 when all were won, 1 when one was
// not, 2 for a bad set, level or scenes folder.
int autoplay_command(const AutoplayCommand& command, std::FILE* out, std::FILE* err);

}  // namespace convoy
