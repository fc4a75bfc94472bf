// Every scene of the build list is dressed for the window: each label, button and slider has a place
// on the screen (those riding on a vehicle excepted), and each vehicle a shape and its handling, so a
// scene that reaches the player's screen is never a blank or a debug list.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

struct Placed {
  std::string name;
  int layer;
  float x0, y0, x1, y1;  // on the 1280x720 reference canvas
};

Placed placed(const GameObject& o, const ScreenRect& r) {
  float ax = 0.5f, ay = 0.5f;
  parse_anchor(r.anchor, ax, ay);
  const float x = ax * ScreenRect::kReferenceWidth + r.offset.x - ax * r.size.x;
  const float y = ay * ScreenRect::kReferenceHeight + r.offset.y - ay * r.size.y;
  return {o.name(), r.layer, x, y, x + r.size.x, y + r.size.y};
}

// Its own flag and every ancestor's, as the scene file sets them (a bare world runs no activation).
bool shown_at_start(const GameObject& o) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (!p->active_self()) return false;
  return true;
}

constexpr float kLeastTap = 40.0f;  // reference pixels: the least side of a button a thumb can hit

// What a scene shows when it opens: every button on the canvas and big enough to tap, and no two
// buttons shown together on one layer overlapping, so a tap lands on the button the player sees.
TEST(WindowDressing, ButtonsShownTogetherAreTappableOnTheScreenAndApart) {
  register_game();
  register_demo_scripts();
  const SceneFolder folder(default_scene_dir());
  for (const std::string& name : folder.names()) {
    if (name == "Demo") continue;
    SCOPED_TRACE(name);
    World world;
    folder.instantiate(name, world, nullptr);
    std::vector<Placed> buttons;
    world.for_each_object([&](GameObject& o) {
      const ScreenRect* r = o.find<ScreenRect>();
      if (!r || !o.find<Button>() || !shown_at_start(o)) return;
      const Placed p = placed(o, *r);
      EXPECT_TRUE(p.x0 >= 0 && p.y0 >= 0 && p.x1 <= ScreenRect::kReferenceWidth &&
                  p.y1 <= ScreenRect::kReferenceHeight)
          << p.name << " reaches off the screen";
      EXPECT_GE(std::min(p.x1 - p.x0, p.y1 - p.y0), kLeastTap) << p.name << " is too small to tap";
      buttons.push_back(p);
    });
    for (size_t i = 0; i < buttons.size(); ++i)
      for (size_t j = i + 1; j < buttons.size(); ++j) {
        const Placed &a = buttons[i], &b = buttons[j];
        const bool overlap = a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
        EXPECT_FALSE(a.layer == b.layer && overlap) << a.name << " overlaps " << b.name;
      }
  }
}

}  // namespace
}  // namespace convoy
