// Every scene of the build list is dressed for the window: each label, button and slider has a place
// on the screen (those riding on a vehicle excepted), and each vehicle a shape and its handling, so a
// scene that reaches the player's screen is never a blank or a debug list.

#include <gtest/gtest.h>

#include <string>

#include "app/demo_scripts.h"
#include "game/game.h"
#include "scene/scene_folder.h"
#include "scene/world.h"

namespace convoy {
namespace {

bool on_vehicle(const GameObject& o) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (!p->parent() && p->tag() == "Player" && p->find<RigidBody>()) return true;
  return false;
}

TEST(WindowDressing, EveryInterfaceObjectHasAPlaceAndEveryVehicleDrives) {
  register_game();
  register_demo_scripts();
  const SceneFolder folder(default_scene_dir());
  for (const std::string& name : folder.names()) {
    if (name == "Demo") continue;  // the engine demo, kept by hand, is not a screen of the game
    SCOPED_TRACE(name);
    World world;
    folder.instantiate(name, world, nullptr);
    world.for_each_object([&](GameObject& o) {
      const bool ui = o.find<Text>() || o.find<Button>() || o.find<Slider>();
      if (ui && !on_vehicle(o)) {
        EXPECT_NE(o.find<ScreenRect>(), nullptr) << o.name() << " has no place on the screen";
      }
      if (!o.parent() && o.tag() == "Player" && o.find<RigidBody>()) {
        EXPECT_NE(o.find<Vehicle>(), nullptr) << o.name();
        EXPECT_NE(o.find<Renderer>(), nullptr) << o.name();
      }
    });
  }
}

}  // namespace
}  // namespace convoy
