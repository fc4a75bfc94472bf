// The level scenes' roads against the ground the engine makes for them: the generator puts each piece
// on the surface by repeating the engine's height field, so a drift between the two (a changed noise,
// a changed carving) would leave checkpoints floating over the road or buried in it. Each level's
// route, spawn point and finish volumes are read back against the height field of its own terrain.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/demo_scripts.h"
#include "dynamics/height_field.h"
#include "game/game.h"
#include "scene/parts/route.h"
#include "scene/parts/terrain.h"
#include "scene/scene_folder.h"
#include "scene/world.h"

namespace convoy {
namespace {

constexpr float kOnTheRoad = 0.05f;  // metres: the generator's doubles against the engine's floats
// Off the road's middle the generator ignores its banking into curves (a few tenths of a metre).
constexpr float kBesideTheRoad = 0.4f;

TEST(LevelGround, RoutesSpawnsAndFinishesLieOnTheirLevelsGround) {
  register_game();
  register_demo_scripts();
  const SceneFolder folder(default_scene_dir());
  for (const char* scene : {"MyGaMe", "MyGaMe 1"}) {
    SCOPED_TRACE(scene);
    World world;
    folder.instantiate(scene, world, nullptr);
    int levels = 0;
    for (int n = 1;; ++n) {
      const std::string level = "Level" + std::to_string(n);
      GameObject* road = world.find_by_name(level + "Road");
      if (!road) break;
      ++levels;
      SCOPED_TRACE(level);
      const Route* route = road->find<Route>();
      const Terrain* terrain = road->find<Terrain>();
      ASSERT_TRUE(route && terrain);
      EXPECT_GE(route->length(), 400.0f);
      EXPECT_LE(route->length(), 1500.0f);
      const HeightField field(*terrain);
      const auto on_ground = [&](const char* what, Vec3 p, float above, float within = kOnTheRoad) {
        const std::optional<float> h = field.height(p.x, p.z);
        ASSERT_TRUE(h) << what << " at " << p.x << ", " << p.z << " is off the terrain";
        EXPECT_NEAR(p.y - above, *h, within) << what << " at " << p.x << ", " << p.z;
      };
      for (const Vec3& p : route->world_points()) on_ground("waypoint", p, 0.0f);
      const GameObject* spawn = world.find_by_name("Spawn" + std::to_string(n));
      ASSERT_NE(spawn, nullptr);
      on_ground("spawn point", spawn->position(), 1.2f);
      world.for_each_object([&](GameObject& o) {
        if (o.name() == level + "Finish") on_ground("finish", o.position(), 0.0f, kBesideTheRoad);
        if (o.tag() == "CheckPoint" && o.name().rfind(level, 0) == 0 &&
            !std::isdigit(static_cast<unsigned char>(o.name()[level.size()])))
          on_ground(o.name().c_str(), o.position(), 0.0f, kBesideTheRoad);
      });
    }
    EXPECT_GE(levels, 10);
  }
}

}  // namespace
}  // namespace convoy
