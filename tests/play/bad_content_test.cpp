// Bad content never crashes the game: a level scene with references emptied, lists cut short, ids
// swapped and stored choices out of range either fails to load with a scene error or plays on, with
// whatever goes wrong written as script faults. Run under the sanitizers, this is the proof.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/game.h"
#include "runtime/engine.h"
#include "scene/scene_folder.h"
#include "tests/content_mutations.h"
#include "tests/support.h"

namespace convoy {
namespace {

using json = nlohmann::json;
using test::mutate;

// The ids of the objects that carry a part of `type` (with `trigger` set, for colliders).
std::vector<std::string> ids_with(const json& doc, const char* type, bool trigger = false) {
  std::vector<std::string> out;
  for (const json& o : doc["objects"]) {
    if (!o.contains("parts") || !o["parts"].is_array()) continue;
    for (const json& p : o["parts"]) {
      if (!p.is_object() || p.value("type", "") != type) continue;
      if (trigger && !p.value("trigger", false)) continue;
      out.push_back(o["id"].get<std::string>());
      break;
    }
  }
  return out;
}

struct LevelSceneCase {
  const char* scene;
  const char* selected_key;
  int levels;
};

class BadContent : public ::testing::TestWithParam<LevelSceneCase> {};

TEST_P(BadContent, ALevelSceneWithRandomAuthoringMistakesNeverCrashes) {
  const LevelSceneCase& c = GetParam();
  register_game();
  const json original =
      read_json_file(std::filesystem::path(CONVOY_SOURCE_DIR) / "scenes" / (std::string(c.scene) + ".json"));
  const std::vector<std::string> volumes = ids_with(original, "Collider", true);
  const std::vector<std::string> buttons = ids_with(original, "Button");
  std::mt19937 rng(20261223);
  int loaded = 0, refused = 0;
  for (int round = 0; round < 60; ++round) {
    json doc = original;
    const int changes = test::draw<int>(rng, 1, 4);
    for (int n = 0; n < changes; ++n) mutate(doc, rng);

    auto scenes = std::make_shared<test::TestScenes>();
    const std::shared_ptr<const SceneFile> file = test::checked_or_refused(doc);
    if (!file) {
      ++refused;
      continue;
    }
    scenes->add(c.scene, [file](Engine& e) { file->instantiate(e); });
    scenes->add("MyMenu").add("LevelSelection 1").add("MainMenu");
    EngineOptions options;
    options.scenes = scenes;
    options.seed = static_cast<uint64_t>(round);
    Engine engine(std::move(options));
    engine.store().set_int(c.selected_key, test::draw<int>(rng, -3, c.levels + 2));
    engine.store().set_int("Car", test::draw<int>(rng, -2, 3));
    engine.store().set_int("Env", test::draw<int>(rng, -1, 2));
    engine.load_scene(c.scene);
    engine.step(1.0f / 60.0f);
    ++loaded;
    // Play a little: drive the vehicle through every volume of the scene, press every button, and
    // let time run, paused now and then.
    for (int frame = 0; frame < 240; ++frame) {
      if (frame % 40 == 10) {
        GameObject* pass = engine.find_with_tag("Pass");
        GameObject* player = engine.find_with_tag("Player");
        for (const std::string& id : volumes) {
          GameObject* o = engine.find_by_name(id);
          if (!o) continue;
          if (pass) engine.inject_contact(*o, *pass);
          if (player) engine.inject_contact(*o, *player);
        }
      }
      if (frame % 40 == 30) {
        for (const std::string& id : buttons)
          if (GameObject* o = engine.find_by_name(id); o && o->find<Button>()) engine.click(o->get<Button>());
      }
      engine.step(frame % 7 == 0 ? 0.5f : 1.0f / 60.0f);
    }
  }
  // Both kinds of outcome occurred, so the test exercised loading and playing bad content.
  EXPECT_GT(loaded, 10);
  EXPECT_GT(refused, 0);
}

INSTANTIATE_TEST_SUITE_P(LevelScenes, BadContent,
                         ::testing::Values(LevelSceneCase{"MyGaMe", "LevelSelected", 20},
                                           LevelSceneCase{"MyGaMe 1", "LevelSelected1", 10}),
                         [](const auto& row) { return std::string(row.param.selected_key); });

}  // namespace
}  // namespace convoy
