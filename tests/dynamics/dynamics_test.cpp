// The dynamics world as scenes use it: the same run twice gives the same poses to the bit; the ground
// the bodies rest on is the ground the engine reports; dropped stones settle; walkers keep to the
// ground; a vehicle on its roof stays there until the flip-back button rights it; cargo on the load
// bed rides, and slides off in a hard swerve into the zone beside the road; a vehicle driven off the
// edge of a ravine lands on its floor.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "presentation/camera_effects.h"
#include "presentation/presentation.h"
#include "tests/dynamics/dynamics_fixture.h"

namespace convoy {
namespace {

using test::Rig;
using test::TestRecorder;

GameObject& hilly_ground(Engine& e, float hills, float spacing = 60.0f) {
  GameObject& g = e.create_object("Ground", "Terrain");
  auto& t = static_cast<Terrain&>(e.add_part(g, Registry::global().of<Terrain>()));
  t.width = t.length = 160.0f;
  t.resolution = 2.0f;
  t.hills = hills;
  t.hill_spacing = spacing;
  t.ridges = 0.3f * hills;
  t.seed = 11;
  e.activate_constructed();
  return g;
}

GameObject& crate(Engine& e, const char* name, Vec3 at, float size, float friction = 0.6f) {
  GameObject& o = e.create_object(name, "Item");
  o.set_position(at);
  auto& b = static_cast<RigidBody&>(e.add_part(o, Registry::global().of<RigidBody>()));
  b.mass = 80.0f;
  b.friction = friction;
  static_cast<Collider&>(e.add_part(o, Registry::global().of<Collider>())).size = Vec3(size);
  e.activate_constructed();
  return o;
}

// Every object's world pose after every frame, as raw floats.
std::vector<float> poses_of_a_run() {
  Rig rig;
  hilly_ground(rig.engine, 3.0f);
  std::vector<GameObject*> watched{rig.car};
  for (int i = 0; i < 4; ++i)
    watched.push_back(
        &crate(rig.engine, "Crate", Vec3(3.0f * static_cast<float>(i) - 4.0f, 6.0f, 12.0f), 1.0f));
  std::vector<float> out;
  rig.engine.vehicles().set_held(DriveControl::kAccelerate, true);
  for (int frame = 0; frame < 480; ++frame) {
    rig.engine.vehicles().set_held(DriveControl::kSteerLeft, frame % 120 < 40);
    rig.engine.vehicles().set_held(DriveControl::kSteerRight, frame % 120 >= 80);
    rig.engine.step(1.0f / 60.0f);
    for (const GameObject* o : watched) {
      Vec3 p;
      Quat q;
      o->world_pose(p, q);
      out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
  }
  return out;
}

TEST(Dynamics, TheSameRunTwiceGivesTheSamePosesToTheBit) {
  const std::vector<float> a = poses_of_a_run(), b = poses_of_a_run();
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
  // And the run is worth comparing: the car went somewhere, the crates fell.
  EXPECT_GT(std::fabs(a[a.size() - 35 + 2] - a[2]), 20.0f);
  EXPECT_LT(a[a.size() - 28 + 1], 5.0f);
}

TEST(Dynamics, BodiesRestOnTheGroundTheEngineReports) {
  Engine e(test::test_options());
  hilly_ground(e, 8.0f, 40.0f);
  e.step(1.0f / 60.0f);
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> coord(-75.0f, 75.0f);
  for (int i = 0; i < 200; ++i) {
    const float x = coord(rng), z = coord(rng);
    const std::optional<float> surface = e.dynamics().surface_height(x, z);
    ASSERT_TRUE(surface) << x << " " << z;
    EXPECT_NEAR(*surface, e.ground_height(x, z), 2e-3f) << x << " " << z;
  }
  EXPECT_FALSE(e.dynamics().surface_height(500.0f, 0.0f));  // off the terrain, and no flat ground
}

TEST(Dynamics, AVehiclePlacedIntoTheGroundStandsOnItInstead) {
  // A spawn point on the ground: placed with its hull in a height field, a body would be pushed through.
  Rig rig;
  GameObject& g = hilly_ground(rig.engine, 4.0f);
  g.find<Terrain>()->resolution = 1.0f;  // cells smaller than the hull: it meets several triangles at once
  for (const Vec3 at : {Vec3(10, 0, 10), Vec3(-30, 0, 25), Vec3(40, 0, -50)}) {
    SCOPED_TRACE(at.x);
    const float ground = rig.engine.ground_height(at.x, at.z);
    rig.car->set_position(Vec3(at.x, ground, at.z));
    rig.engine.advance(1.5);
    EXPECT_GT(rig.car->position().y, ground + 0.8f);
    EXPECT_LT(rig.car->position().y, ground + 1.6f);
    EXPECT_TRUE(rig.vehicle->wheels[0].grounded);
  }
}

TEST(Dynamics, DroppedStonesFallAndSettle) {
  Engine e(test::test_options());
  std::vector<GameObject*> stones;
  for (int i = 0; i < 5; ++i)
    stones.push_back(
        &crate(e, "Stone", Vec3(0.3f * static_cast<float>(i), 2.0f + static_cast<float>(i), 0), 0.6f));
  e.advance(4.0);
  std::vector<Vec3> at;
  for (GameObject* s : stones) {
    EXPECT_GT(s->position().y, 0.25f);  // on the ground or on one another, not in it
    EXPECT_LT(s->position().y, 2.0f);
    at.push_back(s->position());
  }
  e.advance(1.0);
  for (std::size_t i = 0; i < stones.size(); ++i)
    EXPECT_LT(glm::distance(stones[i]->position(), at[i]), 0.01f);
}

TEST(Dynamics, WalkersKeepToTheGroundWhereverTheirScriptMovesThem) {
  Engine e(test::test_options());
  hilly_ground(e, 6.0f);
  GameObject& walker = e.create_object("Policeman", "Ai");
  auto& b = static_cast<RigidBody&>(e.add_part(walker, Registry::global().of<RigidBody>()));
  b.kinematic = true;
  b.stand_on_ground = true;
  // Its only collider is a trigger (it is run over, not pushed): it stands all the same.
  auto& c = static_cast<Collider&>(e.add_part(walker, Registry::global().of<Collider>()));
  c.size = Vec3(0.6f, 1.8f, 0.6f);
  c.trigger = true;
  e.activate_constructed();
  for (int i = 0; i < 100; ++i) {
    walker.translate_self(Vec3(0.0f, 0.0f, 0.5f));
    e.step(1.0f / 60.0f);
    const Vec3 p = walker.position();
    EXPECT_NEAR(p.y, e.ground_height(p.x, p.z), 1e-4f) << i;
  }
}

TEST(Dynamics, OnItsRoofItStaysUntilTheFlipBackButtonRightsIt) {
  register_presentation(Registry::global());
  Rig rig;
  Reposition& flip = rig.engine.add_script<Reposition>(*rig.car);
  rig.car->set_position(Vec3(0, 3, 0));
  rig.car->set_euler_angles(Vec3(0, 30, 180));  // upside down, heading 30 degrees right
  const auto heading = [&] {
    const Vec3 f = rig.car->forward();
    return std::atan2(f.x, f.z) * 57.2957795f;
  };
  rig.engine.advance(1.0);  // fallen on its roof
  EXPECT_FALSE(rig.vehicle->flipped());
  rig.engine.advance(2.0);
  ASSERT_TRUE(rig.vehicle->flipped());
  const Vec3 lying = rig.car->position();
  const float lying_heading = heading();
  rig.drive(DriveControl::kAccelerate, 2.0);  // stays there
  EXPECT_LT(glm::distance(rig.car->position(), lying), 0.05f);
  EXPECT_TRUE(rig.vehicle->flipped());

  ASSERT_TRUE(rig.engine.invoke(flip, *Registry::global().of<Reposition>().find_op("Pos")));
  EXPECT_NEAR(rig.car->euler_angles().z, 90.0f, 1e-3f);  // the script's own rotation, until the step
  rig.engine.advance(2.0);
  EXPECT_FALSE(rig.vehicle->flipped());
  EXPECT_GT((rig.car->rotation() * kUp).y, 0.95f);  // on its wheels
  EXPECT_NEAR(heading(), lying_heading, 1.0f);      // heading as it was
  EXPECT_LT(glm::distance(Vec3(lying.x, 0, lying.z), Vec3(rig.car->position().x, 0, rig.car->position().z)),
            0.5f);
  rig.drive(DriveControl::kAccelerate, 2.0);
  EXPECT_GT(glm::distance(rig.car->position(), lying), 3.0f);
}

// Pressed while the vehicle stands on its wheels, the button's fixed roll does not leave it on its
// side: it stays on its wheels where it was, heading the same way, and drives on.
TEST(Dynamics, TheFlipBackButtonPressedUprightKeepsTheVehicleOnItsWheels) {
  register_presentation(Registry::global());
  Rig rig;
  Reposition& flip = rig.engine.add_script<Reposition>(*rig.car);
  rig.car->set_euler_angles(Vec3(0, 30, 0));
  rig.engine.advance(1.0);
  const Vec3 before = rig.car->position();
  ASSERT_TRUE(rig.engine.invoke(flip, *Registry::global().of<Reposition>().find_op("Pos")));
  rig.engine.advance(2.0);
  EXPECT_GT((rig.car->rotation() * kUp).y, 0.95f);
  const Vec3 f = rig.car->forward();
  EXPECT_NEAR(std::atan2(f.x, f.z) * 57.2957795f, 30.0f, 1.0f);
  EXPECT_LT(glm::distance(rig.car->position(), before), 0.3f);
  rig.drive(DriveControl::kAccelerate, 2.0);
  EXPECT_GT(glm::distance(rig.car->position(), before), 3.0f);
}

// A flat load bed behind the cab and a crate on it; a trigger zone on the ground off the road's right
// side, where a load thrown from a right turn lands.
struct Loaded {
  Rig rig;
  GameObject* load = nullptr;
  TestRecorder* zone = nullptr;
  Loaded() {
    GameObject& bed = rig.engine.create_object("Bed", "", true, rig.car);
    bed.set_local_position(Vec3(0, 0.9f, -1.2f));
    static_cast<Collider&>(rig.engine.add_part(bed, Registry::global().of<Collider>())).size =
        Vec3(2.0f, 0.2f, 2.0f);
    rig.engine.activate_constructed();
    rig.engine.advance(0.5);
    // Grip enough for the launch, not for a swerve at full lock.
    rig.body->friction = 1.0f;
    load = &crate(rig.engine, "Crate", rig.car->position() + Vec3(0, 1.8f, -1.2f), 0.9f, 0.7f);
    zone = &test::recorder(rig.engine, "Zone");
    zone->game_object().set_position(Vec3(30, 0.5f, 70));
    static_cast<Collider&>(rig.engine.add_part(zone->game_object(), Registry::global().of<Collider>())).size =
        Vec3(56, 1, 60);
    zone->game_object().find<Collider>()->trigger = true;
    rig.engine.activate_constructed();
    rig.engine.advance(1.0);
    TestRecorder::take(rig.engine);
  }
  float off_bed() const {
    const Vec3 bed = rig.car->position() + rig.car->rotation() * Vec3(0, 1.4f, -1.2f);
    return glm::distance(load->position(), bed);
  }
  bool crate_entered_zone() {
    for (const std::string& line : TestRecorder::take(rig.engine))
      if (line == "Zone.trigger(Crate)") return true;
    return false;
  }
};

TEST(Dynamics, CargoRidesOnTheBedAndSlidesOffInAHardSwerve) {
  Loaded gentle;
  gentle.rig.drive(DriveControl::kAccelerate, 3.0);
  gentle.rig.engine.advance(2.0);
  EXPECT_GT(gentle.rig.car->position().z, 10.0f);
  EXPECT_LT(gentle.off_bed(), 0.4f);
  EXPECT_FALSE(gentle.crate_entered_zone());

  Loaded swerved;
  swerved.rig.drive(DriveControl::kAccelerate, 4.0);
  swerved.rig.engine.vehicles().set_held(DriveControl::kAccelerate, true);
  swerved.rig.drive(DriveControl::kSteerRight, 1.5);  // the load goes on straight and off the bed
  swerved.rig.engine.vehicles().set_held(DriveControl::kAccelerate, false);
  swerved.rig.engine.advance(2.0);
  EXPECT_GT(swerved.off_bed(), 2.0f);
  EXPECT_LT(swerved.load->position().y, 1.0f);  // on the ground
  EXPECT_TRUE(swerved.crate_entered_zone());
}

TEST(Dynamics, DrivenIntoTheRavineItLandsOnItsFloor) {
  Rig rig;
  GameObject& g = rig.engine.create_object("Ground");
  auto& t = static_cast<Terrain&>(rig.engine.add_part(g, Registry::global().of<Terrain>()));
  t.hills = 0.0f;
  t.ravine_from = Vec3(-100, 0, 30);
  t.ravine_to = Vec3(100, 0, 30);
  t.ravine_width = 16.0f;
  t.ravine_depth = 12.0f;
  // The ravine's floor carries a static collider tagged "Finish", as a fall level has.
  TestRecorder& floor = test::recorder(rig.engine, "Floor", true, nullptr, "Finish");
  floor.game_object().set_position(Vec3(0, -11.5f, 30));
  static_cast<Collider&>(rig.engine.add_part(floor.game_object(), Registry::global().of<Collider>())).size =
      Vec3(200, 2, 10);
  rig.engine.activate_constructed();
  rig.engine.advance(0.5);
  TestRecorder::take(rig.engine);
  rig.drive(DriveControl::kAccelerate, 6.0);
  rig.engine.advance(2.0);
  EXPECT_LT(rig.car->position().y, -8.0f);
  EXPECT_THAT(TestRecorder::take(rig.engine), ::testing::Contains("Floor.collision(Car)"));
}

}  // namespace
}  // namespace convoy
