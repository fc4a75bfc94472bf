#pragma once
// Running scenarios: a fresh engine on the game's scenes and a store, every step in order, and the
// verdict. The runner is a library so that tests drive it in-process; the `convoy run` command is a
// thin shell around it. A run passes when every step held and no script fault went unexpected.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/scenario.h"

namespace convoy {

class Engine;

// Where a run finds its scenes and store, and where it echoes the logs as they are written.
struct RunOptions {
  std::filesystem::path scene_dir;                  // holds build.json and the scene files
  std::optional<std::filesystem::path> store_file;  // memory-only store when empty
  uint64_t seed = 1;
  // Script faults no `expect fault` accounted for are listed in RunResult::faults but pass.
  bool allow_faults = false;
  std::FILE* debug_echo = nullptr;  // the game's debug lines, as they are written
  std::FILE* error_echo = nullptr;  // engine errors and store problems, as they happen
  // Called after every frame a step takes (the window draws the run); quitting the engine from it
  // ends the run there.
  std::function<void(Engine&)> after_frame;
};

// How a run ended.
struct RunResult {
  // 0 every expectation held and no fault went unexpected (or faults were allowed); 1 a step failed
  // or a fault went unexpected; 2 bad scenario or scenes.
  int exit_code = 0;
  std::vector<std::string> messages;  // why it did not pass, each naming file:line where there is one
  // The script faults no expectation accounted for, each naming the step it was written during. Only
  // known when the run reached its end: a failed step stops the run before later expectations could
  // account for what it logged.
  std::vector<std::string> faults;
  std::vector<std::string> store_problems;  // reported by the store; they never change the exit code
  std::vector<std::string> debug_lines;
  std::vector<std::string> error_lines;
  uint64_t frames = 0;
  // What was played, in words: the levels won or failed (time, coins, unlocks), else where it ended.
  std::string summary;
};

// Validates every scene of the build list, checks the scenario against it, then runs it step by step;
// stops at the first failing step. The store is flushed before this returns.
RunResult run_scenario(const Scenario& scenario, const RunOptions& options);
// Reads and parses the file first; a bad one is exit code 2.
RunResult run_scenario_file(const std::filesystem::path& file, const RunOptions& options);

}  // namespace convoy
