// The driver bot on the dynamics tests' vehicle: it follows a road that bends, keeps on it and stops
// before its end, backs out of a wall across the road and tries again, and taps the flip-back button
// once the vehicle has given up on its roof, then drives on; it leaves every control released when
// switched off. Whole levels are its other test (autoplay_test.cpp).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/driver_bot.h"
#include "presentation/camera_effects.h"
#include "presentation/presentation.h"
#include "scene/parts/button.h"
#include "scene/parts/route.h"
#include "tests/dynamics/dynamics_fixture.h"

namespace convoy {
namespace {

// A level with a road of 50 m ahead, a sharp bend to the right and 60 m on.
Route& road(test::Rig& rig) {
  GameObject& level = rig.engine.create_object("Level");
  GameObject& road = rig.engine.create_object("Road", "", true, &level);
  auto& route = static_cast<Route&>(rig.engine.add_part(road, Registry::global().of<Route>()));
  route.waypoints = {Vec3(0, 0, 0), Vec3(0, 0, 50), Vec3(10, 0, 65), Vec3(25, 0, 70), Vec3(85, 0, 70)};
  route.width = 9.0f;
  rig.engine.activate_constructed();
  return route;
}

struct Drive {
  float farthest_off = 0.0f;  // metres from the road's middle, the most it strayed
  float slowest = 0.0f;       // the lowest speed seen (negative: reversing)
};

Drive drive(test::Rig& rig, DriverBot& bot, double seconds, const Route& route) {
  Drive d;
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
    bot.drive(rig.engine);
    rig.engine.step(1.0f / 60.0f);
    d.farthest_off = std::max(d.farthest_off, std::fabs(route.nearest(rig.car->position()).offset));
    d.slowest = std::min(d.slowest, rig.vehicle->speed);
  }
  return d;
}

TEST(DriverBot, FollowsABendingRoadAndStopsBeforeItsEnd) {
  test::Rig rig;
  const Route& route = road(rig);
  DriverBot bot;
  const Drive d = drive(rig, bot, 30.0, route);
  EXPECT_LT(d.farthest_off, 4.0f);  // the road is 9 m wide: never off it
  const Vec3 p = rig.car->position();
  EXPECT_LT(glm::distance(Vec3(p.x, 0, p.z), Vec3(85, 0, 70)), 15.0f);
  EXPECT_LT(std::fabs(rig.vehicle->speed), 0.5f);
  EXPECT_GT(d.slowest, -0.5f);  // nothing was in the way: it never backed up
  EXPECT_EQ(bot.times_stuck(), 0);
  bot.stop(rig.engine);
  for (int c = 0; c < static_cast<int>(DriveControl::kCount); ++c)
    EXPECT_FALSE(rig.engine.vehicles().held(static_cast<DriveControl>(c)));
}

TEST(DriverBot, BacksOutOfAWallAcrossTheRoadAndTriesAgain) {
  test::Rig rig;
  const Route& route = road(rig);
  rig.wall(Vec3(0, 1.5f, 25), Vec3(30, 3, 1));
  DriverBot bot;
  const Drive d = drive(rig, bot, 15.0, route);
  EXPECT_GE(bot.times_stuck(), 1);
  EXPECT_LT(d.slowest, -1.0f);              // it reversed
  EXPECT_LT(rig.car->position().z, 25.0f);  // and the wall still holds it
  EXPECT_EQ(bot.times_flipped(), 0);
}

TEST(DriverBot, TapsTheFlipBackButtonOnceTheVehicleLiesOnItsRoofAndDrivesOn) {
  register_presentation(Registry::global());
  test::Rig rig;
  const Route& route = road(rig);
  Reposition& flip = rig.engine.add_script<Reposition>(*rig.car);
  GameObject& pad = rig.engine.create_object("FlipButton");
  auto& button = static_cast<Button&>(rig.engine.add_part(pad, Registry::global().of<Button>()));
  button.bindings.emplace_back(Ref<Part>(&flip), Registry::global().of<Reposition>().find_op("Pos"),
                               std::nullopt);
  rig.engine.activate_constructed();
  rig.car->set_position(Vec3(0, 3, 0));
  rig.car->set_euler_angles(Vec3(0, 0, 180));  // upside down on the road
  DriverBot bot;
  drive(rig, bot, 1.5, route);
  EXPECT_EQ(bot.times_flipped(), 0);  // not yet given up: a player waits too
  drive(rig, bot, 6.0, route);
  EXPECT_EQ(bot.times_flipped(), 1);
  EXPECT_GT((rig.car->rotation() * kUp).y, 0.95f);
  EXPECT_GT(rig.car->position().z, 20.0f);  // and on its way again
}

}  // namespace
}  // namespace convoy
