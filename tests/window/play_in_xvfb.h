#pragma once
// `convoy play` of a scenario in a 1280x720 window under a display server of its own
// (tools/with_xvfb, under the suite's lock in the build folder), its last frame kept as a PNG: the
// way the window's frame tests see exactly what a player would.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support.h"

namespace convoy::test {

inline bool have_xvfb() {
  return std::system("command -v Xvfb >/dev/null 2>&1 && command -v flock >/dev/null") == 0;
}

// Plays `scenario` with the extra `options`; returns the exit status, with the PNG at `shot` and what
// the run wrote to its error stream in `err`.
inline int play_in_xvfb(const TempDir& dir, const std::string& scenario, const std::filesystem::path& shot,
                        std::string* err = nullptr, const std::string& options = "") {
  dir.write("s.scenario", scenario);
  const std::filesystem::path log = dir / "err.txt";
  const std::string cmd =
      "ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 '" + std::string(CONVOY_SOURCE_DIR) +
      "/tools/with_xvfb' '" + std::string(CONVOY_XVFB_LOCK) + "' '" + std::string(CONVOY_BINARY) +
      "' play --memory-store " + options + " --scenario '" + (dir / "s.scenario").string() +
      "' --screenshot '" + shot.string() + "' >/dev/null 2>'" + log.string() + "'";
  const int status = std::system(cmd.c_str());
  if (err) {
    std::ifstream in(log);
    std::stringstream ss;
    ss << in.rdbuf();
    *err = ss.str();
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace convoy::test
