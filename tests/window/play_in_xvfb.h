#pragma once
// `convoy play` of a scenario in a 1280x720 window under Xvfb, its last frame kept as a PNG: the way
// the window's frame tests see exactly what a player would.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support.h"

namespace convoy::test {

inline bool have_xvfb() {
  return std::system("command -v Xvfb >/dev/null 2>&1 && command -v flock >/dev/null 2>&1") == 0;
}

inline std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// `convoy ARGS` as a shell command under a display server of its own that ends with it (tools/with_xvfb),
// taking the lock in the build folder that every Xvfb start of the suite takes (CMakeLists.txt). No sound
// device is looked for (OpenAL's null output), so the run says nothing about one. The GL driver's own
// allocations live in libraries unloaded before exit, which LeakSanitizer can neither attribute nor
// suppress; the engine under the window is leak-checked by the in-process tests.
inline std::string under_xvfb(const std::string& args) {
  return "ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 '" + std::string(CONVOY_SOURCE_DIR) +
         "/tools/with_xvfb' '" + std::string(CONVOY_XVFB_LOCK) + "' '" + std::string(CONVOY_BINARY) + "' " +
         args;
}

// Plays `scenario` with the extra `options`; returns the exit status, with the PNG at `shot` and what
// the run wrote to its error stream in `err`.
inline int play_in_xvfb(const TempDir& dir, const std::string& scenario, const std::filesystem::path& shot,
                        std::string* err = nullptr, const std::string& options = "") {
  dir.write("s.scenario", scenario);
  const std::filesystem::path log = dir / "err.txt";
  const std::string cmd =
      under_xvfb("play --memory-store " + options + " --scenario '" + (dir / "s.scenario").string() +
                 "' --screenshot '" + shot.string() + "' >/dev/null 2>'" + log.string() + "'");
  const int status = std::system(cmd.c_str());
  if (err) *err = read_text(log);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace convoy::test
