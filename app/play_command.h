#pragma once
// What `convoy play` is asked to do. The command itself is defined by the window library
// (window/play.cpp), which is built only where the window's libraries are installed, so the engine,
// the game and `convoy run` build and test without them; the command line calls it only in a build
// that has it (CONVOY_WINDOW).

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

namespace convoy {

struct PlayCommand {
  std::optional<std::string> scene;  // unset: the first scene of the build list
  std::optional<std::string> store;  // unset: the player's progress store
  bool memory_store = false;
  std::optional<std::string> scenes;  // unset: the project's scenes folder
  int width = 1280, height = 720;
  std::optional<std::string> scenario;    // played in the window, then the window closes
  std::optional<int64_t> frames;          // engine steps to run before closing
  std::optional<std::string> screenshot;  // a PNG of the last frame shown
  std::optional<std::string> record;      // the session, written as a scenario
  uint64_t seed = 1;
  bool low_detail = false;  // no shadows, particles or far plants, half resolution: slow devices
};

// Plays the game in a window: the exit code is 0, or the scenario's; 2 for bad arguments, bad scenes,
// no display, or a screenshot or recording that cannot be written (its path is checked before the
// session starts). Defined in window/play.cpp.
int play_command(const PlayCommand& command, std::FILE* out, std::FILE* err);

// "WxH" with both at least 64 and at most 8192; nothing for anything else.
std::optional<std::pair<int, int>> parse_window_size(const std::string& text);

}  // namespace convoy
