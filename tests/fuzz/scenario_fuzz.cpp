// Scenarios from arbitrary bytes: parsed, and when short enough run headless on the demo scene with a
// memory-only store. A bad scenario is a ScenarioError; a run ends with an exit code, never a crash.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/scenario.h"
#include "app/scenario_parser.h"
#include "app/scenario_runner.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

namespace fs = std::filesystem;

// A build list of the demo scene alone, so a run does not validate the whole game each time.
const fs::path& scene_dir() {
  static const fs::path dir = [] {
    const fs::path folder = convoy::fuzz::scratch_dir() / "scenes";
    fs::create_directories(folder);
    fs::copy_file(fs::path(CONVOY_SOURCE_DIR) / "scenes/Demo.json", folder / "Demo.json",
                  fs::copy_options::overwrite_existing);
    std::ofstream(folder / "build.json") << R"({"scenes": [{"name": "Demo", "file": "Demo.json"}]})";
    return folder;
  }();
  return dir;
}

// Runs are kept short so the fuzzer spends its time on many inputs, not on long waits.
constexpr int64_t kMostFrames = 600;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  convoy::fuzz::register_classes_once();
  const std::string text(reinterpret_cast<const char*>(data), size);
  convoy::Scenario scenario;
  try {
    scenario = convoy::parse_scenario(text, "fuzz.scenario");
  } catch (const convoy::ScenarioError&) {
    return 0;
  }
  int64_t frames = 0;
  for (const convoy::Step& step : scenario.steps) frames += step.count + 1;
  if (frames > kMostFrames) return 0;
  convoy::RunOptions options;
  options.scene_dir = scene_dir();
  convoy::run_scenario(scenario, options);
  return 0;
}
