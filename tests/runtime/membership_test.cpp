// Moving objects between the kept objects and the scene's: what a load destroys follows the parent an
// object has at the load, and no queue keeps a script of an object that is gone.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/runtime/engine_test_util.h"

namespace convoy {
namespace {

using test::TestRecorder;

std::shared_ptr<test::TestScenes> two_levels() {
  auto scenes = std::make_shared<test::TestScenes>();
  scenes->add("Level", [](Engine& e) { test::recorder(e, "Ground"); }).add("Next");
  return scenes;
}

TEST(Membership, KeptObjectWaitingToStartMovedUnderASceneObjectGoesWithItAtTheLoad) {
  Engine engine(test::test_options(two_levels()));
  engine.load_scene("Level");
  engine.step(0.25f);
  TestRecorder& keeper = test::recorder(engine, "Keeper");
  engine.keep_across_loads(keeper.game_object());
  engine.activate_constructed();  // created and shown: its start waits for the next frame
  keeper.game_object().set_parent(engine.find_by_name("Ground"));
  engine.load_scene("Next");
  engine.step(0.25f);  // the load destroys Ground and Keeper; the start queue must not reach Keeper
  EXPECT_EQ(engine.find_by_name("Keeper"), nullptr);
  EXPECT_THAT(TestRecorder::take(engine), ::testing::Not(::testing::Contains("Keeper.on_start")));
  EXPECT_TRUE(engine.log().error.lines().empty());
}

TEST(Membership, SceneObjectMovedUnderAKeptParentSurvivesTheLoadAndStillStarts) {
  Engine engine(test::test_options(two_levels()));
  engine.load_scene("Level");
  engine.step(0.25f);
  GameObject& kept = engine.create_object("Kept");
  engine.keep_across_loads(kept);
  TestRecorder& late = test::recorder(engine, "Late");
  engine.activate_constructed();
  late.game_object().set_parent(&kept);
  EXPECT_TRUE(late.game_object().kept_across_loads());
  engine.load_scene("Next");
  engine.step(0.25f);
  ASSERT_EQ(engine.find_by_name("Late"), &late.game_object());
  EXPECT_EQ(engine.find_by_name("Ground"), nullptr);
  EXPECT_THAT(TestRecorder::take(engine), ::testing::Contains("Late.on_start"));
  // Moved back under a scene object, it goes with the next load.
  GameObject& ground = engine.create_object("Floor");
  engine.activate_constructed();
  late.game_object().set_parent(&ground);
  EXPECT_FALSE(late.game_object().kept_across_loads());
  engine.load_scene("Level");
  engine.step(0.25f);
  EXPECT_EQ(engine.find_by_name("Late"), nullptr);
  EXPECT_NE(engine.find_by_name("Kept"), nullptr);
}

}  // namespace
}  // namespace convoy
