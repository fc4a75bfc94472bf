// Every scenario in scenarios/ is a small play-through of the game; each must pass through the real
// `convoy run`, on a fresh store, from a working directory outside the project.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> scenario_names() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(fs::path(CONVOY_SOURCE_DIR) / "scenarios"))
    if (e.path().extension() == ".scenario") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class GameScenario : public ::testing::TestWithParam<std::string> {};

TEST_P(GameScenario, PassesThroughConvoyRun) {
  CONVOY_NATIVE_ONLY("runs the convoy binary through a shell (tests/web compares node's runs with these)");
  const fs::path scenario = fs::path(CONVOY_SOURCE_DIR) / "scenarios" / (GetParam() + ".scenario");
  const fs::path out = fs::temp_directory_path() / ("convoy-scenario-" + GetParam() + ".out");
  const fs::path err = fs::temp_directory_path() / ("convoy-scenario-" + GetParam() + ".err");
  const std::string cmd = "cd / && '" + std::string(CONVOY_BINARY) + "' run '" + scenario.string() +
                          "' --memory-store >'" + out.string() + "' 2>'" + err.string() + "'";
  const int status = std::system(cmd.c_str());
  EXPECT_EQ(status, 0) << "stdout:\n" << slurp(out) << "\nstderr:\n" << slurp(err);
  fs::remove(out);
  fs::remove(err);
}

// What the suite plays and loads is also what `convoy validate` accepts: every scene file, the build
// list, the configuration and every scenario of the project.
TEST(ShippedContent, EverySceneFileAndScenarioValidates) {
  CONVOY_NATIVE_ONLY("runs the convoy binary through a shell");
  std::string files;
  for (const char* dir : {"scenes", "scenarios"})
    for (const auto& e : fs::directory_iterator(fs::path(CONVOY_SOURCE_DIR) / dir))
      files += " '" + e.path().string() + "'";
  const fs::path out = fs::temp_directory_path() / "convoy-validate-all.out";
  const std::string cmd =
      "'" + std::string(CONVOY_BINARY) + "' validate" + files + " >'" + out.string() + "' 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << slurp(out);
  fs::remove(out);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, GameScenario, ::testing::ValuesIn(scenario_names()),
                         [](const auto& param_info) {
                           std::string n = param_info.param;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace
