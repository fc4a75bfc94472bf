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

TEST(BadContent, ALevelSceneWithRandomAuthoringMistakesNeverCrashes) {
  register_game();
  const json original = read_json_file(std::filesystem::path(CONVOY_SOURCE_DIR) / "scenes" / "MyGaMe.json");
  std::mt19937 rng(20261223);
  int loaded = 0, refused = 0;
  for (int round = 0; round < 60; ++round) {
    json doc = original;
    const int changes = std::uniform_int_distribution<int>(1, 4)(rng);
    for (int c = 0; c < changes; ++c) mutate(doc, rng);

    auto scenes = std::make_shared<test::TestScenes>();
    const std::shared_ptr<const SceneFile> file = test::checked_or_refused(doc);
    if (!file) {
      ++refused;
      continue;
    }
    scenes->add("MyGaMe", [file](Engine& e) { file->instantiate(e); });
    scenes->add("MyMenu").add("LevelSelection 1").add("MainMenu");
    EngineOptions options;
    options.scenes = scenes;
    options.seed = static_cast<uint64_t>(round);
    Engine engine(std::move(options));
    engine.store().set_int("LevelSelected", std::uniform_int_distribution<int>(-3, 6)(rng));
    engine.store().set_int("Car", std::uniform_int_distribution<int>(-2, 3)(rng));
    engine.store().set_int("Env", std::uniform_int_distribution<int>(-1, 2)(rng));
    engine.load_scene("MyGaMe");
    engine.step(1.0f / 60.0f);
    ++loaded;
    // Play a little: press every button once, touch the finish volumes, and let time run out.
    for (int frame = 0; frame < 240; ++frame) {
      if (frame == 30) {
        for (const char* name : {"PauseButton", "ResumeButton", "MenuNextButton", "SkipVideoButton"})
          if (GameObject* o = engine.find_by_name(name); o && o->find<Button>())
            engine.click(o->get<Button>());
      }
      if (frame == 60) {
        GameObject* vehicle = engine.find_with_tag("Pass");
        for (const char* name : {"Level1Finish", "Level2Finish", "Level3Finish"})
          if (GameObject* o = engine.find_by_name(name); o && vehicle) engine.inject_contact(*o, *vehicle);
      }
      engine.step(frame % 7 == 0 ? 0.5f : 1.0f / 60.0f);
    }
  }
  // Both kinds of outcome occurred, so the test exercised loading and playing bad content.
  EXPECT_GT(loaded, 10);
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace convoy
