#pragma once
// The scene the scenario tests run against, written to a fresh folder per test, and a run helper.

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/demo_scripts.h"
#include "app/scenario_runner.h"
#include "tests/support.h"

namespace convoy::test {

namespace fs = std::filesystem;

// The temporary stream closes at the end of its statement, so the text is written out before the
// caller goes on. An existing file is replaced whole, and binary mode keeps line ends as given.
inline void write_file(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// One of everything the steps reach for: a trigger with a counting script, a rigid body (kinematic:
// its script moves it), labels (one
// holding quotes and a hash), buttons in each state, a name used twice, and a script whose label is
// missing so its Reset faults.
inline constexpr const char* kYard = R"json({ "objects": [
  { "id": "beacon", "name": "Beacon", "position": [0, 0, 10],
    "parts": [ { "type": "Collider", "size": [4, 4, 2], "trigger": true },
               { "type": "DemoBeacon", "fields": { "Label": "count", "Delay": 1, "From": 2,
                                                   "CountKey": "Hits", "PlaceKey": "HitZ" } } ] },
  { "id": "car", "name": "Car", "parts": [ { "type": "RigidBody", "kinematic": true }, { "type": "Collider" }, { "type": "DemoMover" } ] },
  { "id": "count", "name": "Count", "parts": [ { "type": "Text", "text": "" } ] },
  { "id": "sign", "name": "Sign", "parts": [ { "type": "Text", "text": "a \"quoted\" # sign" } ] },
  { "id": "go", "name": "Go Button",
    "parts": [ { "type": "Button", "onClick": [ { "target": "beacon", "op": "DemoBeacon.Reset" } ] } ] },
  { "id": "locked", "name": "Locked", "parts": [ { "type": "Button", "interactable": false } ] },
  { "id": "tucked", "name": "Tucked", "shown": false, "parts": [ { "type": "Button" } ] },
  { "id": "panel", "name": "Panel" },
  { "id": "panelSign", "name": "Sign", "parent": "panel", "parts": [ { "type": "Text", "text": "inside" } ] },
  { "id": "cam", "name": "Cam", "position": [0, 5, -10], "parts": [ { "type": "Camera" } ] },
  { "id": "gauge", "name": "Gauge",
    "parts": [ { "type": "Slider", "max": 1, "value": 0.25 }, { "type": "Animator", "parameters": { "isIdle": true } },
               { "type": "SoundSource" } ] },
  { "id": "broken", "name": "Broken", "parts": [ { "type": "DemoBeacon", "fields": { "Delay": 0, "From": 0 } } ] }
] })json";

inline constexpr const char* kOther = R"json({ "objects": [
  { "id": "marker", "name": "Marker", "parts": [ { "type": "Text", "text": "other" } ] } ] })json";

// Order matters: Yard is build index 0 and Other Place index 1, the numbers that `expect scene 0`
// and `load 1` use.
inline constexpr const char* kBuild = R"json({ "scenes": [
  { "name": "Yard", "file": "yard.json" }, { "name": "Other Place", "file": "other.json" } ] })json";

class ScenarioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    register_demo_scripts();
    write_file(dir_ / "scenes/build.json", kBuild);
    write_file(dir_ / "scenes/yard.json", kYard);
    write_file(dir_ / "scenes/other.json", kOther);
  }

  // Each call replaces the previous scenario text. A test that wants stored values to outlive a
  // run passes the same store path again.
  RunResult run(const std::string& text, std::optional<fs::path> store = {}, bool allow_faults = false) {
    write_file(scenario_file(), text);
    RunOptions options;
    options.scene_dir = dir_ / "scenes";
    options.store_file = std::move(store);
    options.allow_faults = allow_faults;
    return run_scenario_file(scenario_file(), options);
  }
  fs::path scenario_file() const { return dir_ / "t.scenario"; }
  std::string at(int line) const { return fmt::format("{}:{}: ", scenario_file().string(), line); }

  TempDir dir_;
};

inline std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

}  // namespace convoy::test
