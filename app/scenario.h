#pragma once
// Scenarios: plain-text scripts that drive the engine headless, one step a line, and check what the game
// did (objects shown, label texts, stored progress, log lines). The runner is a library so that tests
// drive it in-process; the `convoy run` command is a thin shell around it.
//
//   load MyGaMe 1            # request the load, then step one frame so the scene is live and started
//   wait 2.5                 # ceil(2.5 / dt) frames of dt (1/60 s unless `dt` set it)
//   click "Play Button"      # a button, through its bindings
//   expect text Coins "450"  # and the other expectations: shown, hidden, key, scene, log, error, ...
//
// Objects are named by their object name, by a path of names from an ancestor ("Canvas/Play"), or by
// the scene-file id of an object of the current scene.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/math.h"

namespace convoy {

class SceneLibrary;

// A scenario that cannot be run as written; the message starts with "file:line:".
class ScenarioError : public std::runtime_error {
 public:
  explicit ScenarioError(const std::string& what) : std::runtime_error(what) {}
};

// What a line of a scenario does.
enum class StepKind {
  kLoad,
  kFrames,
  kWait,
  kDt,
  kClick,
  kCall,
  kTouch,
  kMove,
  kSetInt,
  kSetFloat,
  kExpectShown,
  kExpectHidden,
  kExpectText,
  kExpectPosition,
  kExpectKey,
  kExpectScene,
  kExpectLog,
  kExpectError,
  kExpectTimescale,
  kExpectVolume,
};

// One parsed line. Only the members its kind uses are set.
struct Step {
  StepKind kind = StepKind::kFrames;
  int line = 0;
  std::string source;  // the line as written, without comment or surrounding blanks, for messages

  std::string object;   // click, call, touch, move, expect shown/hidden/text/position
  std::string other;    // touch: the second object
  std::string cls, op;  // call
  std::string key;      // set, setf, expect key
  std::string text;     // expect text, expect log, expect error; the scene name of load and expect scene
  std::optional<int> build_index;    // load and expect scene given a bare integer
  std::optional<int32_t> int_value;  // call's argument, set, expect key of an int
  double number = 0.0;      // wait, dt, frames' own dt, setf, expect key of a float, timescale, volume
  bool has_number = false;  // frames: whether it names its own dt
  int64_t count = 0;        // frames
  Vec3 position{0.0f};      // move, expect position
};

// A whole scenario, parsed before anything runs.
struct Scenario {
  std::string file;  // for messages
  std::vector<Step> steps;
};

// Throws ScenarioError naming the first bad line.
Scenario parse_scenario(std::string_view text, std::string file);
Scenario read_scenario(const std::filesystem::path& file);
// What can be known before running: every loaded or expected scene is in the build list, every called
// class and operation is registered and takes the argument given. Throws ScenarioError.
void check_scenario(const Scenario& scenario, const SceneLibrary& scenes);

// A string as the scenario language writes it: bare when it is one plain word, else quoted with \" and \\.
std::string quote_word(std::string_view s);

// Where a run finds its scenes and store, and where it echoes the logs as they are written.
struct RunOptions {
  std::filesystem::path scene_dir;                  // holds build.json and the scene files
  std::optional<std::filesystem::path> store_file;  // memory-only store when empty
  uint64_t seed = 1;
  std::FILE* debug_echo = nullptr;  // the game's debug lines, as they are written
  std::FILE* error_echo = nullptr;  // engine errors and store problems, as they happen
};

// How a run ended.
struct RunResult {
  int exit_code = 0;                  // 0 every expectation held, 1 a step failed, 2 bad scenario or scenes
  std::vector<std::string> messages;  // why it did not pass, each naming file:line where there is one
  std::vector<std::string> store_problems;  // reported by the store; they never change the exit code
  std::vector<std::string> debug_lines;
  std::vector<std::string> error_lines;
  uint64_t frames = 0;
};

// Validates every scene of the build list, checks the scenario against it, then runs it step by step;
// stops at the first failing step. The store is flushed before this returns.
RunResult run_scenario(const Scenario& scenario, const RunOptions& options);
// Reads and parses the file first; a bad one is exit code 2.
RunResult run_scenario_file(const std::filesystem::path& file, const RunOptions& options);

}  // namespace convoy
