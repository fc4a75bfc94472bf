// The raycast vehicle on the dynamics world: pedals and steering from the shared controls and the
// vehicle's own held buttons; frozen while kinematic (on a slope too); walls stop it and triggers do
// not; a placement by a script starts it at rest; ice holds less than rock; six wheels for a truck.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/dynamics/dynamics_fixture.h"

namespace convoy {
namespace {

using test::Rig;

TEST(Vehicles, SettlesOnItsWheelsAndAcceleratesToTopSpeedAlongItsHeading) {
  Rig rig;
  for (const WheelState& w : rig.vehicle->wheels) {
    if (&w - rig.vehicle->wheels.data() >= 4) break;
    EXPECT_TRUE(w.grounded);
    EXPECT_NEAR(w.position.y, rig.vehicle->wheel_radius, 0.02f);  // resting on the ground, y = 0
    EXPECT_GT(w.travel, 0.0f);                                    // springs carry the weight
  }
  rig.car->set_euler_angles(Vec3(0, 90, 0));  // facing +x
  rig.engine.advance(0.5);
  rig.drive(DriveControl::kAccelerate, 8.0);
  EXPECT_NEAR(rig.vehicle->speed, rig.vehicle->max_speed, 0.1f * rig.vehicle->max_speed);
  const Vec3 p = rig.car->position();
  EXPECT_GT(p.x, 50.0f);
  EXPECT_NEAR(p.z, 0.0f, 0.5f);
  EXPECT_GT(rig.vehicle->wheels[0].spin + rig.vehicle->wheels[1].spin, 0.0f);
  // Let go: it rolls to a stop and stays.
  rig.engine.advance(20.0);
  EXPECT_LT(std::fabs(rig.vehicle->speed), 0.05f);
  const Vec3 stopped = rig.car->position();
  rig.engine.advance(1.0);
  EXPECT_LT(glm::distance(rig.car->position(), stopped), 0.01f);
}

TEST(Vehicles, SteersOnlyWhileMovingNarrowerWhenFastAndBacksUpOnTheBrake) {
  Rig rig;
  rig.drive(DriveControl::kSteerRight, 1.0);
  EXPECT_NEAR(rig.car->euler_angles().y, 0.0f, 0.5f);                // a standing car does not turn
  EXPECT_NEAR(rig.vehicle->steer, rig.vehicle->steer_angle, 1e-3f);  // but its wheels do, to full lock
  rig.engine.vehicles().set_held(DriveControl::kAccelerate, true);
  rig.drive(DriveControl::kSteerRight, 1.5);
  const float yaw = rig.car->euler_angles().y;
  EXPECT_GT(yaw, 10.0f);
  EXPECT_LT(yaw, 180.0f);  // right is clockwise seen from above: towards +x
  EXPECT_GT(rig.car->position().x, 0.0f);
  rig.engine.advance(4.0);
  rig.drive(DriveControl::kSteerRight, 1.0);
  EXPECT_GT(rig.vehicle->speed, 8.0f);
  EXPECT_LT(rig.vehicle->steer, 0.6f * rig.vehicle->steer_angle);  // the lock narrows with speed
  rig.engine.vehicles().set_held(DriveControl::kAccelerate, false);
  rig.drive(DriveControl::kBrake, 6.0);  // stops, then backs up
  EXPECT_LT(rig.vehicle->speed, -1.0f);
  EXPECT_TRUE(rig.vehicle->reversing);
}

TEST(Vehicles, FrozenWhileKinematicAlsoOnASlope) {
  Rig rig;
  // A ramp of 15 degrees, rising towards +z; the car is put on it and frozen there.
  rig.wall(Vec3(0, 0, 20), Vec3(12, 2, 30), false, Vec3(-15, 0, 0));
  const Vec3 on_ramp(0, 1.0f + 2.9f + 1.2f, 20);
  rig.body->kinematic = true;
  rig.car->set_position(on_ramp);
  rig.car->set_euler_angles(Vec3(-15, 0, 0));
  rig.drive(DriveControl::kAccelerate, 2.0);
  EXPECT_EQ(rig.car->position(), on_ramp);
  EXPECT_EQ(rig.vehicle->speed, 0.0f);
  // Released, it settles on the ramp and rolls back down it.
  rig.body->kinematic = false;
  rig.engine.advance(4.0);
  EXPECT_LT(rig.car->position().z, on_ramp.z - 1.0f);
}

TEST(Vehicles, HeldOnScreenButtonDrivesWhileShownAndInteractable) {
  Rig rig;
  rig.gas_button->held = true;
  rig.engine.advance(1.5);
  EXPECT_GT(rig.car->position().z, 1.0f);
  rig.gas_button->interactable = false;
  rig.engine.advance(3.0);  // no throttle: it only rolls on and slows
  EXPECT_LT(rig.vehicle->speed, rig.vehicle->max_speed * 0.5f);
  rig.gas_button->interactable = true;
  rig.gas_button->game_object().set_active(false);
  rig.engine.advance(15.0);
  EXPECT_LT(std::fabs(rig.vehicle->speed), 0.05f);
}

TEST(Vehicles, SolidCollidersStopItAndTriggersDoNot) {
  Rig rig;
  rig.wall(Vec3(0, 1, 12), Vec3(20, 4, 1), /*trigger=*/true);
  rig.wall(Vec3(0, 1, 30), Vec3(20, 4, 1));
  rig.drive(DriveControl::kAccelerate, 10.0);
  const float z = rig.car->position().z;
  EXPECT_GT(z, 20.0f);                // past the trigger
  EXPECT_LT(z, 30.0f - 0.5f - 2.0f);  // the hull's front (2.2 m ahead) stays out of the wall
  EXPECT_LT(std::fabs(rig.vehicle->speed), 1.0f);
  rig.drive(DriveControl::kBrake, 3.0);  // backing away
  EXPECT_LT(rig.car->position().z, z - 1.0f);
}

TEST(Vehicles, AScriptsPlacementStartsItThereAtRest) {
  Rig rig;
  rig.drive(DriveControl::kAccelerate, 4.0);
  ASSERT_GT(rig.vehicle->speed, 5.0f);
  rig.car->set_position(Vec3(50, 1.2f, 50));
  rig.engine.step(1.0f / 60.0f);
  EXPECT_LT(glm::distance(rig.car->position(), Vec3(50, 1.2f, 50)), 0.05f);
  EXPECT_LT(std::fabs(rig.vehicle->speed), 0.5f);
}

TEST(Vehicles, IceHoldsLessThanRock) {
  // The same launch on two grounds: on a patch of ice the wheels spin and it gets less far.
  auto launch = [](float friction) {
    Rig rig;
    GameObject& ground = rig.engine.create_object("Ground");
    ground.set_position(Vec3(0, -2, 0));
    Terrain& t = static_cast<Terrain&>(rig.engine.add_part(ground, Registry::global().of<Terrain>()));
    t.hills = 0.0f;
    t.center = Vec3(0, 2, 0);
    t.patches.push_back({Vec3(0, 0, 20), 60.0f, friction});
    rig.engine.activate_constructed();
    rig.engine.advance(1.0);
    rig.drive(DriveControl::kAccelerate, 1.5);
    return rig.car->position().z;
  };
  EXPECT_LT(launch(0.05f), launch(1.0f) - 1.0f);
}

TEST(Vehicles, ATruckRunsOnSixWheels) {
  Rig rig(6);
  int grounded = 0;
  for (const WheelState& w : rig.vehicle->wheels) grounded += w.grounded ? 1 : 0;
  EXPECT_EQ(grounded, 6);
  rig.drive(DriveControl::kAccelerate, 2.0);
  EXPECT_GT(rig.car->position().z, 3.0f);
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
