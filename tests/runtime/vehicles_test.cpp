// The vehicle step: throttle, brake and steering from the shared controls and the vehicle's own held
// buttons; frozen while kinematic; stopped short of solid colliders; triggers never block.

#include <gtest/gtest.h>

#include "runtime/engine.h"

namespace convoy {
namespace {

struct Rig {
  Engine engine;
  GameObject* car = nullptr;
  Vehicle* vehicle = nullptr;
  Button* gas_button = nullptr;

  Rig() {
    car = &engine.create_object("Car", "Player");
    engine.add_part(*car, Registry::global().of<RigidBody>());
    vehicle = static_cast<Vehicle*>(&engine.add_part(*car, Registry::global().of<Vehicle>()));
    GameObject& hull = engine.create_object("Hull", "", true, car);
    static_cast<Collider&>(engine.add_part(hull, Registry::global().of<Collider>())).size = Vec3(2, 2, 4);
    GameObject& pad = engine.create_object("Gas");
    gas_button = static_cast<Button*>(&engine.add_part(pad, Registry::global().of<Button>()));
    vehicle->accelerate = Ref<Button>(gas_button);
    engine.activate_constructed();
  }
  Collider& wall(Vec3 at, bool trigger = false) {
    GameObject& w = engine.create_object("Wall");
    w.set_position(at);
    auto& c = static_cast<Collider&>(engine.add_part(w, Registry::global().of<Collider>()));
    c.size = Vec3(20, 4, 1);
    c.trigger = trigger;
    engine.activate_constructed();
    return c;
  }
  void drive(DriveControl c, double seconds) {
    engine.vehicles().set_held(c, true);
    engine.advance(seconds);
    engine.vehicles().set_held(c, false);
  }
};

TEST(Vehicles, AcceleratesToTopSpeedAlongItsHeading) {
  Rig rig;
  rig.car->set_euler_angles(Vec3(0, 90, 0));  // facing +x
  rig.drive(DriveControl::kAccelerate, 5.0);
  EXPECT_NEAR(rig.vehicle->speed, rig.vehicle->max_speed, 1e-3f);
  const Vec3 p = rig.car->position();
  EXPECT_GT(p.x, 30.0f);
  EXPECT_NEAR(p.z, 0.0f, 1e-3f);
  // Let go: it rolls to a stop and stays.
  rig.engine.advance(10.0);
  EXPECT_EQ(rig.vehicle->speed, 0.0f);
  const Vec3 stopped = rig.car->position();
  rig.engine.advance(1.0);
  EXPECT_EQ(rig.car->position(), stopped);
}

TEST(Vehicles, SteersOnlyWhileMovingAndBacksUpOnTheBrake) {
  Rig rig;
  rig.drive(DriveControl::kSteerRight, 1.0);
  EXPECT_NEAR(rig.car->euler_angles().y, 0.0f, 1e-3f);  // a standing car does not turn
  rig.engine.vehicles().set_held(DriveControl::kAccelerate, true);
  rig.drive(DriveControl::kSteerRight, 1.0);
  rig.engine.vehicles().set_held(DriveControl::kAccelerate, false);
  const float yaw = rig.car->euler_angles().y;
  EXPECT_GT(yaw, 10.0f);
  EXPECT_LT(yaw, 180.0f);  // right is clockwise seen from above: towards +x
  EXPECT_GT(rig.car->position().x, 0.0f);
  rig.engine.advance(10.0);
  rig.drive(DriveControl::kBrake, 2.0);
  EXPECT_LT(rig.vehicle->speed, 0.0f);
}

TEST(Vehicles, FrozenWhileKinematic) {
  Rig rig;
  rig.car->find<RigidBody>()->kinematic = true;
  rig.drive(DriveControl::kAccelerate, 1.0);
  EXPECT_EQ(rig.car->position(), Vec3(0.0f));
  rig.car->find<RigidBody>()->kinematic = false;
  rig.drive(DriveControl::kAccelerate, 1.0);
  EXPECT_GT(rig.car->position().z, 1.0f);
}

TEST(Vehicles, HeldOnScreenButtonDrivesWhileShownAndInteractable) {
  Rig rig;
  rig.gas_button->held = true;
  rig.engine.advance(1.0);
  const float moved = rig.car->position().z;
  EXPECT_GT(moved, 1.0f);
  rig.gas_button->interactable = false;
  rig.engine.advance(3.0);  // no throttle: it only rolls on and slows
  EXPECT_LT(rig.vehicle->speed, 1e-3f + rig.vehicle->max_speed * 0.5f);
  rig.gas_button->interactable = true;
  rig.gas_button->game_object().set_active(false);
  rig.engine.advance(10.0);
  EXPECT_EQ(rig.vehicle->speed, 0.0f);
}

TEST(Vehicles, StopsShortOfSolidCollidersAndDrivesThroughTriggers) {
  Rig rig;
  rig.wall(Vec3(0, 0, 12), /*trigger=*/true);
  rig.wall(Vec3(0, 0, 30));
  rig.drive(DriveControl::kAccelerate, 10.0);
  const float z = rig.car->position().z;
  EXPECT_GT(z, 20.0f);         // past the trigger
  EXPECT_LT(z, 30.0f - 2.5f);  // the hull's front (2 m ahead) stays out of the wall (0.5 m deep)
  EXPECT_EQ(rig.vehicle->speed, 0.0f);
  // Backing away is never blocked.
  rig.drive(DriveControl::kBrake, 2.0);
  EXPECT_LT(rig.car->position().z, z);
}

TEST(Vehicles, AVehiclePlacedInsideASolidDrivesOut) {
  Rig rig;
  rig.wall(Vec3(0, 0, 1));  // across the hull
  rig.drive(DriveControl::kAccelerate, 2.0);
  EXPECT_GT(rig.car->position().z, 5.0f);
}

TEST(Vehicles, ScenarioControlNames) {
  for (int i = 0; i < static_cast<int>(DriveControl::kCount); ++i) {
    const auto c = static_cast<DriveControl>(i);
    EXPECT_EQ(control_by_name(control_name(c)), c);
  }
  EXPECT_FALSE(control_by_name("gas"));
}

}  // namespace
}  // namespace convoy
