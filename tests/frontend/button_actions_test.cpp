/*
 * Drives ButtonActions in a real engine, once through a clicked button and once by invoking Run
 * directly, and reads the result from object visibility, the scene name and the fault count. A
 * scene load is checked after a further step, because Run merely asks for it.
 */
#include "frontend/button_actions.h"

#include <gtest/gtest.h>

#include "tests/frontend/frontend_fixture.h"

namespace convoy {
namespace {

// A button runs its script operations and then its actions, in the order of its bindings.
TEST(ButtonActions, HideThenShowThenLoadAfterTheButtonsOtherBindings) {
  Engine e(test::front_end_options());
  GameObject& a = e.create_object("A");
  GameObject& b = e.create_object("B", {}, false);
  // Listed under both hide and show, so it ends up shown only if hiding comes first; the reverse
  // order would leave it hidden.
  GameObject& both = e.create_object("Both", {}, false);
  GameObject& object = e.create_object("Button");
  ButtonActions& actions = e.add_script<ButtonActions>(object);
  actions.hide = test::refs({&a, &both});
  actions.show = test::refs({&b, &both});
  actions.load = "MainMenu";
  Button& button = object.add<Button>();
  button.bindings.push_back(
      ButtonBinding{Ref<Script>(&actions), actions.class_info().find_op("Run"), std::nullopt});
  e.step(0.0f);
  ASSERT_TRUE(e.click(button));
  EXPECT_FALSE(a.shown());
  EXPECT_TRUE(b.shown());
  EXPECT_TRUE(both.shown()) << "hidden, then shown";
  e.step(0.0f);
  EXPECT_EQ(e.scene_name(), "MainMenu");
}

TEST(ButtonActions, AnEmptyEntryIsOneFaultAndAnUnknownSceneIsLoggedAndIgnored) {
  Engine e(test::front_end_options());
  ButtonActions& actions = e.add_script<ButtonActions>(e.create_object("Button"));
  GameObject& b = e.create_object("B", {}, false);
  actions.hide.push_back(Ref<GameObject>());
  actions.show = test::refs({&b});
  e.step(0.0f);
  EXPECT_FALSE(test::run(e, actions, "Run"));
  EXPECT_EQ(e.fault_count(), 1u);
  EXPECT_FALSE(b.shown()) << "the steps after the fault do not happen";

  // With the empty entry gone, Run gets past hiding and shows b; the count of 1 checked below is
  // still the earlier fault.
  actions.hide = {};
  actions.load = "Nowhere";
  EXPECT_TRUE(test::run(e, actions, "Run"));
  e.step(0.0f);
  EXPECT_TRUE(b.shown());
  EXPECT_EQ(e.scene_name(), "");
  EXPECT_EQ(e.fault_count(), 1u);
}

}  // namespace
}  // namespace convoy
