#pragma once
// What the fuzz targets share: the game's classes registered once, and a folder of their own for files.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/demo_scripts.h"
#include "game/game.h"

namespace convoy::fuzz {

inline void register_classes_once() {
  static const bool registered = [] {
    register_game();
    register_demo_scripts();
    return true;
  }();
  (void)registered;
}

// A folder for the target's files: $CONVOY_FUZZ_DIR (`make fuzz` gives each run a fresh one in memory,
// since every store input is a file synced on close, and removes it after), else one under the
// temporary folder for this process.
inline const std::filesystem::path& scratch_dir() {
  static const std::filesystem::path dir = [] {
    const char* given = std::getenv("CONVOY_FUZZ_DIR");
    std::filesystem::path path = given && *given ? std::filesystem::path(given)
                                                 : std::filesystem::temp_directory_path() /
                                                       ("convoy-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return dir;
}

}  // namespace convoy::fuzz
