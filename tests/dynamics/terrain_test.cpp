// The ground of a level: terrain and route read from a scene file and checked field by field, the
// height field made from them (the same seed, the same ground; a level road through hills; a ravine;
// patches of their own grip), and the engine's ground height over shown terrains only.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "dynamics/height_field.h"
#include "runtime/engine.h"
#include "scene/scene_file.h"

namespace convoy {
namespace {

using ::testing::HasSubstr;

// A level object with a route that turns once, and its terrain; `extra` is added to the terrain.
std::string level(const std::string& extra, bool shown = true) {
  return fmt::format(R"({{ "objects": [
    {{ "id": "Level", "shown": {}, "position": [100, 2, 0], "parts": [
      {{ "type": "Route", "width": 8, "waypoints": [[0, 0, -80], [0, 0, 0], [60, 0, 60]] }},
      {{ "type": "Terrain", "width": 240, "length": 240, "resolution": 2, "seed": 7, "hills": 6,
         "hillSpacing": 60, "route": "Level" {} }} ] }} ] }})",
                     shown ? "true" : "false", extra);
}

struct Loaded {
  Engine engine;
  GameObject* level = nullptr;
  explicit Loaded(const std::string& text) {
    SceneFile::from_text(text, "level.json")->instantiate(engine);
    engine.activate_constructed();
    level = engine.find_by_name("Level");
  }
  const Terrain& terrain() const { return *level->find<Terrain>(); }
  const HeightField& field() { return engine.grounds().field_of(terrain()); }
};

TEST(Terrain, BadValuesNameTheirField) {
  struct Case {
    const char* extra;
    const char* field;
    const char* message;
  };
  const Case cases[] = {
      {R"(, "width": 0)", "width", "above 0"},
      {R"(, "length": -5)", "length", "not negative"},
      {R"(, "resolution": 0)", "resolution", "above 0"},
      {R"(, "resolution": 0.1)", "resolution", "past the limit of 2049"},
      {R"(, "hills": -1)", "hills", "not negative"},
      {R"(, "hillSpacing": 0)", "hillSpacing", "above 0"},
      {R"(, "banking": 45)", "banking", "at most 30"},
      {R"(, "friction": -0.1)", "friction", "not negative"},
      {R"(, "patches": [{"center": [0, 0, 0], "radius": 0, "friction": 0.2}])", "patches", "radius"},
      {R"(, "patches": [{"centre": [0, 0, 0]}])", "patches", "unknown key \"centre\""},
      {R"(, "route": "Other")", "route", "Other"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra);
    try {
      SceneFile::from_text(level(c.extra), "bad.json")->validate();
      ADD_FAILURE() << "accepted";
    } catch (const SceneError& e) {
      EXPECT_THAT(e.what(), HasSubstr("bad.json"));
      EXPECT_THAT(e.what(), HasSubstr(fmt::format("\"{}\"", c.field)));
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
  }
}

TEST(Route, BadWaypointsAndWidthAreRefused) {
  struct Case {
    const char* route;
    const char* field;
    const char* message;
  };
  const Case cases[] = {
      {R"("waypoints": [[0, 0, 0]])", "waypoints", "at least 2"},
      {R"("waypoints": [[0, 0, 0], [0, 5, 0.0001]])", "waypoints", "same place"},
      {R"("waypoints": [[0, 0, 0], [0, 0, 10]], "width": 0)", "width", "above 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.route);
    const std::string text = fmt::format(
        R"({{ "objects": [ {{ "id": "Road", "parts": [ {{ "type": "Route", {} }} ] }} ] }})", c.route);
    try {
      SceneFile::from_text(text, "bad.json")->validate();
      ADD_FAILURE() << "accepted";
    } catch (const SceneError& e) {
      EXPECT_THAT(e.what(), HasSubstr(fmt::format("\"{}\"", c.field)));
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
  }
}

TEST(Route, NearestSpotGivesDistanceAlongAndSide) {
  Loaded l(level(""));
  const Route& r = *l.level->find<Route>();
  EXPECT_NEAR(r.length(), 80.0f + std::sqrt(2.0f) * 60.0f, 1e-3f);
  // Waypoints are in the object's frame: the first leg runs along z at world x = 100.
  const RouteSpot a = r.nearest(Vec3(103, 0, -30));
  EXPECT_EQ(a.segment, 0u);
  EXPECT_NEAR(a.along, 50.0f, 1e-3f);
  EXPECT_NEAR(a.offset, 3.0f, 1e-3f);  // +x is to the right heading +z
  EXPECT_NEAR(a.direction.z, 1.0f, 1e-6f);
  const RouteSpot b = r.nearest(Vec3(130, 0, 30) + Vec3(-2, 0, 2));  // left of the diagonal leg
  EXPECT_EQ(b.segment, 1u);
  EXPECT_LT(b.offset, 0.0f);
  EXPECT_NEAR(b.along, 80.0f + std::sqrt(2.0f) * 30.0f, 1e-3f);
}

TEST(HeightField, TheSameSeedMakesTheSameGround) {
  Loaded a(level("")), b(level("")), c(level(R"(, "seed": 8)"));
  EXPECT_EQ(a.field().heights(), b.field().heights());
  EXPECT_NE(a.field().heights(), c.field().heights());
  EXPECT_EQ(a.field().columns(), 121);
  EXPECT_EQ(a.field().rows(), 121);
  // Hills of 6 m: the ground has some relief, within that height of the level's own.
  EXPECT_GT(a.field().max_height() - a.field().min_height(), 2.0f);
  EXPECT_LT(a.field().max_height() - a.field().min_height(), 13.0f);
}

TEST(HeightField, TheRoadIsLevelAcrossAndGentleAlong) {
  Loaded l(level(R"(, "ridges": 4, "ditches": 2, "banking": 0)"));
  const HeightField& f = l.field();
  float previous = NAN;
  for (float z = -76.0f; z <= -10.0f; z += 2.0f) {
    // Across the straight first leg (x = 100 in the world), from edge to edge of the 8 m road.
    const float middle = *f.height(100.0f, z);
    for (float dx : {-3.5f, -2.0f, 2.0f, 3.5f}) {
      EXPECT_NEAR(*f.height(100.0f + dx, z), middle, 0.05f) << z;
    }
    if (!std::isnan(previous)) {
      EXPECT_LT(std::fabs(middle - previous) / 2.0f, 0.25f) << z;  // under 25 %
    }
    previous = middle;
  }
}

TEST(HeightField, TheRoadBanksIntoItsCurve) {
  Loaded l(level(R"(, "banking": 8)"));
  const HeightField& f = l.field();
  // At the bend (the second waypoint, world (100, 0)) the road turns right: its right side is lower.
  const RouteSpot s = l.level->find<Route>()->nearest(Vec3(100, 0, 0));
  const Vec3 right(s.direction.z, 0.0f, -s.direction.x);
  const float lo = *f.height(100.0f + 3.0f * right.x, 3.0f * right.z);
  const float hi = *f.height(100.0f - 3.0f * right.x, -3.0f * right.z);
  EXPECT_GT(hi - lo, 6.0f * std::tan(2.0f * 3.14159265f / 180.0f));
}

TEST(HeightField, ARavineCutsThroughGroundAndRoad) {
  Loaded l(level(R"(, "hills": 0, "ravineFrom": [-120, 0, -40], "ravineTo": [120, 0, -40],
                     "ravineWidth": 20, "ravineDepth": 15)"));
  const HeightField& f = l.field();
  // Flat ground at the level's height (2), the road on it, and the ravine across both.
  EXPECT_NEAR(*f.height(150.0f, -70.0f), 2.0f, 1e-4f);
  EXPECT_NEAR(*f.height(100.0f, -40.0f), 2.0f - 15.0f, 0.01f);
  EXPECT_NEAR(*f.height(150.0f, -40.0f), 2.0f - 15.0f, 0.01f);
  EXPECT_GT(*f.height(150.0f, -31.0f), 2.0f - 15.0f * 0.5f);
  EXPECT_NEAR(*f.height(150.0f, -29.0f), 2.0f, 1e-4f);
}

TEST(HeightField, PatchesHaveTheirOwnGrip) {
  Loaded l(level(R"(, "friction": 0.9, "patches": [{"center": [0, 0, -50], "radius": 6, "friction": 0.2}])"));
  const HeightField& f = l.field();
  EXPECT_FLOAT_EQ(f.friction(100.0f, -50.0f), 0.2f);
  EXPECT_FLOAT_EQ(f.friction(105.0f, -47.0f), 0.2f);
  EXPECT_FLOAT_EQ(f.friction(100.0f, -40.0f), 0.9f);
}

TEST(HeightField, HeightBetweenSamplesLiesOnTheCellsTriangles) {
  Loaded l(level(R"(, "hills": 10)"));
  const HeightField& f = l.field();
  // A cell's corners, and a point on each of its two triangles: each is the plane through its corners.
  const int32_t i = 30, j = 40;
  const Vec3 c00 = f.sample_position(i, j), c10 = f.sample_position(i + 1, j);
  const Vec3 c01 = f.sample_position(i, j + 1), c11 = f.sample_position(i + 1, j + 1);
  EXPECT_NEAR(*f.height(c11.x, c11.z), c11.y, 1e-4f);
  const float s = f.spacing();
  // (0.2, 0.3) of the way: below the diagonal, on (00, 10, 01).
  EXPECT_NEAR(*f.height(c00.x + 0.2f * s, c00.z + 0.3f * s),
              c00.y + 0.2f * (c10.y - c00.y) + 0.3f * (c01.y - c00.y), 1e-4f);
  // (0.8, 0.7) of the way: above it, on (11, 01, 10).
  EXPECT_NEAR(*f.height(c00.x + 0.8f * s, c00.z + 0.7f * s),
              c11.y + 0.2f * (c01.y - c11.y) + 0.3f * (c10.y - c11.y), 1e-4f);
  EXPECT_FALSE(f.height(100.0f + 121.0f, 0.0f));
}

TEST(Engine, GroundHeightIsTheShownTerrainsOrFlat) {
  Loaded shown(level(R"(, "hills": 0)"));
  EXPECT_NEAR(shown.engine.ground_height(150.0f, 50.0f), 2.0f, 1e-4f);
  EXPECT_EQ(shown.engine.ground_height(500.0f, 50.0f), 0.0f);  // off the terrain
  Loaded hidden(level(R"(, "hills": 0)", false));
  EXPECT_EQ(hidden.engine.ground_height(150.0f, 50.0f), 0.0f);
  hidden.level->set_active(true);
  EXPECT_NEAR(hidden.engine.ground_height(150.0f, 50.0f), 2.0f, 1e-4f);
}

}  // namespace
}  // namespace convoy
