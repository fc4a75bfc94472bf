// What the world draw is handed, without a GL: a vehicle's wheels, rolling as it drives and the front
// pair steering; people who swing their legs only while they walk; plants scattered near the view
// but never on a road; dust behind a moving vehicle and smoke over a blast, in a pool that never grows.

#ifdef CONVOY_WINDOW

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/play/play_fixture.h"
#include "window/models.h"
#include "window/scatter.h"
#include "window/world_list.h"
#include "window/world_shaders.h"

namespace convoy {
namespace {

CameraView view_of(Vec3 target) {
  CameraView v;
  v.eye = target + Vec3(0, 5, -11);
  v.target = target;
  v.ground = true;
  return v;
}

Vec3 origin_of(const Instance& i) { return {i.model[12], i.model[13], i.model[14]}; }
glm::mat3 turn_of(const Instance& i) {
  return glm::mat3(Vec3(i.model[0], i.model[1], i.model[2]), Vec3(i.model[4], i.model[5], i.model[6]),
                   Vec3(i.model[8], i.model[9], i.model[10]));
}
bool same_turn(const glm::mat3& a, const glm::mat3& b) {
  for (int c = 0; c < 3; ++c)
    if (glm::distance(a[c], b[c]) > 1e-3f) return false;
  return true;
}
bool painted(const Instance& i, Color c) {
  return std::abs(i.color[0] - c.x) < 1e-4f && std::abs(i.color[1] - c.y) < 1e-4f &&
         std::abs(i.color[2] - c.z) < 1e-4f;
}

// The tyres that touch the ground: cylinders in the tyre's paint centred a wheel's radius up.
std::vector<Instance> tyres(const WorldList& list) {
  std::vector<Instance> out;
  for (const Instance& i : list.opaque(MeshKind::kCylinder))
    if (painted(i, paint_color(Paint::kTyre)) && origin_of(i).y < 0.6f) out.push_back(i);
  return out;
}

class WorldListTest : public ::testing::Test {
 protected:
  WorldListTest() : engine_(test::play_options()) {}
  GameObject& with_model(const char* name, Model::Kind kind, const char* tag = "") {
    GameObject& o = engine_.create_object(name, tag);
    o.add<Model>().kind = kind;
    return o;
  }
  // The plants of the tiles the last collect found in view, as the world draw bakes them.
  std::vector<Instance> plants() {
    std::vector<Instance> out;
    for (const PlantTile& t : list_.plant_tiles()) list_.plants_in(engine_, t, false, out);
    return out;
  }
  Engine engine_;
  WorldList list_;
};

bool of_mesh(const Instance& i, MeshKind k) { return static_cast<int>(i.params[3]) == static_cast<int>(k); }
// How far a plant may stand beyond what the view asks for: the plants come a tile at a time.
constexpr float kTileDiagonal = kScatterCell * kPlantTileCells * 1.415f;

TEST_F(WorldListTest, AJeepsFourWheelsRollAsItDrivesAndTheFrontPairSteers) {
  GameObject& car = with_model("Car", Model::Kind::kJeep, "Player");
  engine_.step(0.1f);
  list_.collect(engine_, view_of(car.position()), false);
  const std::vector<Instance> still = tyres(list_);
  ASSERT_EQ(still.size(), 4u);
  for (const Instance& t : still) EXPECT_NEAR(origin_of(t).y, 0.42f, 0.01f) << "resting on the ground";

  car.set_position(car.position() + kForward * 1.0f);
  engine_.vehicles().set_held(DriveControl::kSteerRight, true);
  list_.collect(engine_, view_of(car.position()), false);
  const std::vector<Instance> rolled = tyres(list_);
  ASSERT_EQ(rolled.size(), 4u);
  int steered = 0;
  for (std::size_t w = 0; w < 4; ++w) {
    EXPECT_NEAR(origin_of(rolled[w]).z - origin_of(still[w]).z, 1.0f, 1e-4f);
    EXPECT_FALSE(same_turn(turn_of(rolled[w]), turn_of(still[w]))) << "wheel " << w << " did not roll";
    // A steered wheel's axle no longer runs across the car.
    const Vec3 axle = glm::normalize(turn_of(rolled[w]) * Vec3(0, 1, 0));
    if (std::abs(axle.z) > 0.3f) ++steered;
  }
  EXPECT_EQ(steered, 2);
}

// The dynamics presses the left front spring in by 10 cm more than the others: the model's left front
// wheel rides up against the body by as much, the others a little down.
TEST_F(WorldListTest, AWheelRidesUpWithItsSpring) {
  GameObject& car = with_model("Car", Model::Kind::kJeep);
  Vehicle& v = car.add<Vehicle>();
  engine_.step(0.1f);
  list_.collect(engine_, view_of(car.position()), false);
  const std::vector<Instance> level = tyres(list_);
  ASSERT_EQ(level.size(), 4u);
  const float corners[4][2] = {{-0.9f, 1.4f}, {0.9f, 1.4f}, {-0.9f, -1.4f}, {0.9f, -1.4f}};
  for (int i = 0; i < 4; ++i) {
    v.wheels[static_cast<std::size_t>(i)].position =
        car.position() + Vec3(corners[i][0], -0.8f, corners[i][1]);
    v.wheels[static_cast<std::size_t>(i)].travel = i == 0 ? 0.2f : 0.1f;
  }
  list_.collect(engine_, view_of(car.position()), false);
  const std::vector<Instance> pressed = tyres(list_);
  ASSERT_EQ(pressed.size(), 4u);
  for (std::size_t w = 0; w < 4; ++w) {
    const Vec3 was = origin_of(level[w]), now = origin_of(pressed[w]);
    const bool left_front = was.x < 0.0f && was.z > 0.0f;
    EXPECT_NEAR(now.y - was.y, left_front ? 0.075f : -0.025f, 1e-3f) << "wheel at " << was.x << ", " << was.z;
  }
}

TEST_F(WorldListTest, PeopleSwingTheirLegsOnlyWhileTheyWalk) {
  GameObject& soldier = with_model("Soldier", Model::Kind::kSoldier);
  engine_.step(0.1f);
  auto legs = [&] {
    list_.collect(engine_, CameraView{}, false);
    std::vector<glm::mat3> out;
    for (const Instance& i : list_.opaque(MeshKind::kBox))
      if (painted(i, soldier.find<Model>()->colors[1]) && origin_of(i).y < 0.8f) out.push_back(turn_of(i));
    return out;
  };
  const auto first = legs();
  ASSERT_EQ(first.size(), 2u);
  const auto again = legs();
  for (std::size_t l = 0; l < 2; ++l) EXPECT_TRUE(same_turn(first[l], again[l])) << "moved while standing";
  soldier.set_position(soldier.position() + kForward * 0.45f);
  const auto walked = legs();
  for (std::size_t l = 0; l < 2; ++l) EXPECT_FALSE(same_turn(first[l], walked[l])) << "leg " << l;
}

TEST_F(WorldListTest, PlantsGrowNearTheViewButNeverOnTheRoad) {
  GameObject& road = engine_.create_object("Road");
  Renderer& r = road.add<Renderer>();
  r.shape = Renderer::Shape::kPlane;
  r.size = Vec3(10, 0, 400);
  engine_.step(0.1f);
  list_.collect(engine_, view_of(Vec3(0)), false);
  int grown = 0;
  for (const Instance& i : plants()) {
    const bool plant = static_cast<int>(i.params[0]) == shaders::kFoliage ||
                       painted(i, Color(0.5f, 0.49f, 0.46f, 1.0f));  // rocks
    if (!plant || std::abs(origin_of(i).z) > 190.0f) continue;
    ++grown;
    EXPECT_GT(std::abs(origin_of(i).x), 5.0f + 2.0f) << "on the road at z " << origin_of(i).z;
  }
  EXPECT_GT(grown, 100);
}

// Plants are culled by the view a tile at a time: none further behind the camera than the tiles
// about it, while those ahead stay, near and far, and beside the view's axis as far as a wide
// screen's corners reach. Turning round swaps them.
TEST_F(WorldListTest, OnlyPlantsTheViewCanSeeAreDrawn) {
  GameObject& road = engine_.create_object("Road");
  Renderer& r = road.add<Renderer>();
  r.shape = Renderer::Shape::kPlane;
  r.size = Vec3(10, 0, 400);
  engine_.step(0.1f);
  struct Case {
    const char* name;
    Vec3 eye, target;
  };
  for (const Case& c : {Case{"looking along +z", Vec3(0, 5, 0), Vec3(0, 0, 11)},
                        Case{"looking along -z", Vec3(0, 5, 0), Vec3(0, 0, -11)}}) {
    CameraView view;
    view.eye = c.eye;
    view.target = c.target;
    view.ground = true;
    list_.collect(engine_, view, false);
    const Vec3 axis = glm::normalize(Vec3(c.target.x - c.eye.x, 0, c.target.z - c.eye.z));
    int near = 0, far = 0, wide = 0;
    for (const Instance& i : plants()) {
      if (!of_mesh(i, MeshKind::kCone)) continue;  // the trees' crowns
      const Vec3 to = origin_of(i) - c.eye;
      const float ahead = glm::dot(Vec3(to.x, 0, to.z), axis);
      const float aside = std::abs(to.x * axis.z - to.z * axis.x);
      EXPECT_GT(ahead, -2.0f * kTileDiagonal)
          << c.name << ": a tree behind the camera at " << origin_of(i).x << ", " << origin_of(i).z;
      if (ahead > 0 && ahead < 60) ++near;
      if (ahead > 120) ++far;
      if (ahead > 20 && aside > ahead) ++wide;  // more than 45 degrees off the axis
    }
    EXPECT_GT(near, 0) << c.name;
    EXPECT_GT(far, 0) << c.name;
    EXPECT_GT(wide, 0) << c.name;
  }
}

// A view a scene put where no level reaches (a huge or a broken number) grows nothing, at once.
TEST_F(WorldListTest, AViewFarBeyondAnyLevelGrowsNoPlants) {
  engine_.create_object("Road").add<Renderer>().shape = Renderer::Shape::kPlane;
  engine_.step(0.1f);
  for (const float at :
       {1e30f, -3e9f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    list_.collect(engine_, view_of(Vec3(at, 0, at)), false);
    EXPECT_TRUE(list_.plant_tiles().empty()) << at;
  }
  list_.collect(engine_, view_of(Vec3(0)), false);
  EXPECT_FALSE(list_.plant_tiles().empty()) << "and at home again";
}

// A slow device's detail holds the plants nearer: none beyond the reach's tiles, while the near ones
// stay.
TEST_F(WorldListTest, PlantsHeldNearerStopAtTheirReach) {
  engine_.create_object("Road").add<Renderer>().shape = Renderer::Shape::kPlane;
  engine_.step(0.1f);
  list_.set_plant_reach(60.0f);
  list_.collect(engine_, view_of(Vec3(0)), false);
  int near = 0;
  for (const Instance& i : plants()) {
    if (!of_mesh(i, MeshKind::kCone)) continue;
    const float d = std::hypot(origin_of(i).x, origin_of(i).z);
    EXPECT_LT(d, 60.0f + kTileDiagonal) << "a tree at " << d << " m";
    near += d < 50.0f;
  }
  EXPECT_GT(near, 0);
}

TEST_F(WorldListTest, WheelsThrowDustOnlyWhileMovingAndABlastSmokes) {
  GameObject& car = with_model("Car", Model::Kind::kCargoTruck, "Player");
  Particles puffs;
  auto frames = [&](int n, float metres_each) {
    for (int i = 0; i < n; ++i) {
      car.set_position(car.position() + kForward * metres_each);
      engine_.step(1.0f / 60.0f);
      list_.collect(engine_, view_of(car.position()), false, &puffs);
    }
  };
  frames(60, 0.0f);
  EXPECT_EQ(puffs.live(), 0u) << "standing still";
  frames(60, 0.25f);  // 15 m/s
  EXPECT_GT(puffs.live(), 20u);
  frames(240, 0.0f);
  EXPECT_EQ(puffs.live(), 0u) << "the dust settles";
  with_model("Blast", Model::Kind::kBlast);
  frames(1200, 0.0f);  // twenty seconds of smoke: more puffs than the pool holds, made over time
  EXPECT_GT(puffs.live(), 50u);
  EXPECT_LE(puffs.live(), Particles::kPool);
}

}  // namespace
}  // namespace convoy

#endif  // CONVOY_WINDOW
