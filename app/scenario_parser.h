#pragma once
// Reading scenarios: from text to steps, line by line, and the checks that need the game's scenes and
// script classes but no engine. Everything a scenario gets wrong that can be known before the first
// frame is found here, so `convoy validate` and `convoy run` refuse it alike (exit status 2): unknown
// steps, bad numbers, frame counts past kMaxFramesPerStep, frame times the engine's float cannot hold,
// scenes not in the build list, operations not registered.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/scenario.h"

namespace convoy {

class SceneLibrary;

// Throws ScenarioError naming the first bad line. Each `wait` gets its frame count and each stepping
// step its frame time from the `dt` lines before it, so a wait too long for its dt is refused here.
// With `problems`, every bad line is added there instead and left out of the scenario.
Scenario parse_scenario(std::string_view text, std::string file,
                        std::vector<std::string>* problems = nullptr);
// Reads the file through read_input_file (a regular file of bounded size) and parses it; a file that
// cannot be read throws all the same.
Scenario read_scenario(const std::filesystem::path& file, std::vector<std::string>* problems = nullptr);
// What can be known before running: every loaded or expected scene is in the build list, every called
// class and operation is registered and takes the argument given. Throws ScenarioError, or with
// `problems` adds every problem there.
void check_scenario(const Scenario& scenario, const SceneLibrary& scenes,
                    std::vector<std::string>* problems = nullptr);

}  // namespace convoy
