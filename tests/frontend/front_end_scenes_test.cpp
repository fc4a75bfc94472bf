// The front-end scenes as generated: the game starts at the main menu, every scene a button action
// loads is in the build list, and random authoring mistakes in any of the screens give a clear scene
// error or logged faults, never a crash (run under the sanitizers, this is the proof).

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/game.h"
#include "runtime/engine.h"
#include "scene/json_file.h"
#include "scene/scene_file.h"
#include "scene/scene_folder.h"
#include "tests/content_mutations.h"
#include "tests/support.h"

namespace convoy {
namespace {

using json = nlohmann::json;

const std::filesystem::path kScenes = std::filesystem::path(CONVOY_SOURCE_DIR) / "scenes";
const char* const kFrontEnd[] = {"MyMenu", "LevelSelection 1", "MainMenu", "CarSelection", "LevelSelection"};

TEST(FrontEndScenes, TheGameStartsAtTheMainMenuAndEveryButtonActionLoadsAListedScene) {
  const SceneFolder folder(kScenes);
  EXPECT_EQ(folder.name_of(0), "MyMenu");
  int loads = 0;
  for (const char* scene : kFrontEnd) {
    const json doc = read_json_file(folder.file_of(scene));
    for (const json& o : doc["objects"])
      for (const json& p : o.value("parts", json::array()))
        if (p.value("type", "") == "ButtonActions" && p["fields"].contains("load")) {
          ++loads;
          const std::string target = p["fields"]["load"];
          EXPECT_GE(folder.index_of(target), 0) << scene << ": " << o["id"] << " loads \"" << target << "\"";
        }
  }
  EXPECT_GT(loads, 5);
}

TEST(FrontEndScenes, RandomAuthoringMistakesNeverCrash) {
  register_game();
  std::mt19937 rng(20261224);
  int loaded = 0, refused = 0, faulted = 0;
  for (const char* scene : kFrontEnd) {
    const json original = read_json_file(SceneFolder(kScenes).file_of(scene));
    for (int round = 0; round < 40; ++round) {
      json doc = original;
      const int changes = test::draw<int>(rng, 1, 4);
      for (int c = 0; c < changes; ++c) {
        if (test::draw<int>(rng, 0, 3) == 0)
          test::mutate_binding(doc, rng);
        else
          test::mutate(doc, rng);
      }
      const std::shared_ptr<const SceneFile> file = test::checked_or_refused(doc);
      if (!file) {
        ++refused;
        continue;
      }
      auto scenes = std::make_shared<test::TestScenes>();
      for (const char* name : {"MyMenu", "LevelSelection 1", "MainMenu", "MyGaMe", "MyGaMe 1", "Demo",
                               "CarSelection", "LevelSelection"})
        scenes->add(name, name == std::string(scene)
                              ? test::TestScenes::Build([file](Engine& e) { file->instantiate(e); })
                              : test::TestScenes::Build());
      EngineOptions options;
      options.scenes = scenes;
      Engine engine(std::move(options));
      engine.store().set_int("count1", test::draw<int>(rng, -2, 30));
      engine.store().set_int("Coincount", test::draw<int>(rng, 0, 9000));
      engine.store().set_int("Level12", 1);
      engine.load_scene(scene);
      engine.step(1.0f / 60.0f);
      ++loaded;
      // Press every button of the screen (twice, for the steppers), with frames between.
      for (int pass = 0; pass < 2 && engine.scene_name() == scene; ++pass) {
        std::vector<ObjectId> buttons;
        for (const json& o : doc["objects"])
          if (GameObject* b = engine.find_by_scene_id(o["id"].get<std::string>()); b && b->find<Button>())
            buttons.push_back(b->id());
        for (ObjectId id : buttons) {
          if (engine.load_pending() || engine.quit_requested()) break;
          if (GameObject* b = engine.get(id)) engine.click(b->get<Button>());
        }
        for (int frame = 0; frame < 30 && !engine.load_pending(); ++frame) engine.step(0.1f);
      }
      faulted += engine.fault_count() > 0 ? 1 : 0;
    }
  }
  // Every kind of outcome occurred, so the test exercised loading, playing and faulting bad content.
  EXPECT_GT(loaded, 40);
  EXPECT_GT(refused, 5);
  EXPECT_GT(faulted, 5);
}

}  // namespace
}  // namespace convoy
