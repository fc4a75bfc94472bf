// F5: the current scene's files read again; an edit shows at once after the restart, a broken one is
// refused with its error and the running scene stays as it was.

#ifdef CONVOY_WINDOW

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "runtime/engine.h"
#include "scene/scene_file.h"
#include "tests/support.h"
#include "window/reloadable_scenes.h"

namespace convoy {
namespace {

using ::testing::HasSubstr;

TEST(Reload, AnEditShowsAndABrokenOneLeavesTheSceneRunning) {
  test::TempDir dir;
  dir.write("build.json", R"({ "scenes": [ { "name": "Yard", "file": "yard.json" } ] })");
  dir.write("config.json", R"({ "values": {} })");
  dir.write("yard.json", R"({ "objects": [ { "id": "crate" } ] })");
  auto scenes = std::make_shared<ReloadableScenes>(std::make_shared<SceneFolder>(dir.path()));
  EngineOptions o;
  o.scenes = scenes;
  Engine engine(std::move(o));
  engine.load_scene("Yard");
  engine.step(0.1f);
  ASSERT_NE(engine.find_by_name("crate"), nullptr);

  dir.write("yard.json", R"({ "objects": [ { "id": "crate" }, { "id": "barrel" } ] })");
  scenes->reload("Yard");
  engine.load_scene("Yard");
  engine.step(0.1f);
  EXPECT_NE(engine.find_by_name("barrel"), nullptr);

  dir.write("yard.json",
            R"({ "objects": [ { "id": "crate", "parts": [ { "type": "Renderer", "shape": "cone" } ] } ] })");
  try {
    scenes->reload("Yard");
    ADD_FAILURE() << "a broken scene was taken";
  } catch (const SceneError& e) {
    EXPECT_THAT(e.what(), HasSubstr("yard.json"));
    EXPECT_THAT(e.what(), HasSubstr("cone"));
  }
  // The running scene is untouched, and loading it again still builds the last good file.
  EXPECT_NE(engine.find_by_name("barrel"), nullptr);
  engine.load_scene("Yard");
  engine.step(0.1f);
  EXPECT_NE(engine.find_by_name("barrel"), nullptr);

  dir.write("build.json", R"({ "scenes": [ { "name": "Field", "file": "yard.json" } ] })");
  EXPECT_THROW(scenes->reload("Yard"), SceneError);
}

}  // namespace
}  // namespace convoy

#endif  // CONVOY_WINDOW
