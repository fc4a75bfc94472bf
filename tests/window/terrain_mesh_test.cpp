// A terrain's mesh for drawing: on the very heights the vehicles drive on, with the road's middle
// where the route runs and mud where a slippery patch lies, and thinned evenly when the field is large.

#ifdef CONVOY_WINDOW

#include <gtest/gtest.h>

#include <cmath>

#include "dynamics/height_field.h"
#include "runtime/engine.h"
#include "scene/parts/route.h"
#include "scene/parts/terrain.h"
#include "scene/scene_file.h"
#include "tests/play/play_fixture.h"
#include "window/terrain_mesh.h"

namespace convoy {
namespace {

// One drawn vertex unpacked from the mesh's flat float array, so the test can compare its place,
// road values and mud with the height field and scene the mesh was made from.
struct Vertex {
  Vec3 p;
  float offset, half, mud;
};
Vertex vertex(const TerrainMesh& m, std::size_t i) {
  // Vertices lie end to end, kFloats apart; floats 3 to 5 are skipped because nothing here checks
  // them.
  const float* v = &m.vertices[i * TerrainMesh::kFloats];
  return {{v[0], v[1], v[2]}, v[6], v[7], v[8]};
}

TEST(TerrainMesh, FollowsTheHeightsTheRoadAndTheMud) {
  Engine engine(test::play_options());
  // The ground's object stands at x 100 and its centre is -100 from there, so the field lies
  // around the world origin; the patch at -80 likewise lands at x 20, z 20.
  SceneFile::from_text(R"({ "objects": [
    { "id": "Road", "parts": [ { "type": "Route", "width": 8, "waypoints": [[0, 0, -40], [0, 0, 40]] } ] },
    { "id": "Ground", "position": [100, 0, 0], "parts": [ { "type": "Terrain", "width": 80, "length": 80,
        "center": [-100, 0, 0], "hills": 5, "route": "Road",
        "patches": [ { "center": [-80, 0, 20], "radius": 4, "friction": 0.3 } ] } ] } ] })",
                       "t.json")
      ->instantiate(engine);
  engine.step(1.0f / 60.0f);
  const Terrain& terrain = *engine.find_by_name("Ground")->find<Terrain>();
  const HeightField& field = engine.grounds().field_of(terrain);
  const Route& route = *engine.find_by_name("Road")->find<Route>();
  const TerrainMesh mesh = make_terrain_mesh(field, terrain, route.world_points(), route.width);
  ASSERT_EQ(mesh.columns, field.columns()) << "every sample of a small field";
  ASSERT_EQ(mesh.rows, field.rows());
  const std::size_t n = static_cast<std::size_t>(mesh.columns * mesh.rows);
  bool road_middle = false, mud = false, dry = false;
  for (std::size_t i = 0; i < n; ++i) {
    const Vertex v = vertex(mesh, i);
    ASSERT_NEAR(v.p.y, *engine.grounds().height(v.p.x, v.p.z), 1e-3f) << "at " << v.p.x << ", " << v.p.z;
    // Half of the route's width of 8.
    EXPECT_EQ(v.half, 4.0f);
    // The route runs along z at x 0, so the distance from it is |x|; the sign, which tells the
    // side, is left open.
    EXPECT_NEAR(std::abs(v.offset), std::abs(v.p.x), 1e-3f) << "the road runs along x 0";
    road_middle |= std::abs(v.p.x) < 0.5f;
    // The patch's radius is 4: vertices between 3.5 and 4.5 from its centre are left unchecked, so
    // its exact edge doesn't matter.
    const bool in_patch = std::hypot(v.p.x - 20.0f, v.p.z - 20.0f) < 3.5f;
    const bool far_from_it = std::hypot(v.p.x - 20.0f, v.p.z - 20.0f) > 4.5f;
    if (in_patch) {
      mud = true;
      EXPECT_GT(v.mud, 0.0f);
    }
    if (far_from_it) {
      dry = true;
      EXPECT_EQ(v.mud, 0.0f);
    }
  }
  // Without these flags the checks inside the branches could pass by never running.
  EXPECT_TRUE(road_middle && mud && dry);
  EXPECT_LE(mesh.lowest, field.origin().y + field.min_height() + 1e-4f);

  const TerrainMesh thin = make_terrain_mesh(field, terrain, {}, 0.0f, 20);
  ASSERT_EQ(thin.columns, thin.rows);
  const auto side = static_cast<std::size_t>(thin.columns);
  EXPECT_LE(side, 21u);
  std::size_t full = 0;
  for (const TerrainMesh::Chunk& c : thin.chunks) full += c.count[0];
  // Two triangles of three indices for each grid cell: 21 vertices a side would give 20 * 20 * 6 =
  // 2400.
  EXPECT_EQ(full, (side - 1) * (side - 1) * 6);
  EXPECT_EQ(vertex(thin, 0).half, 0.0f) << "no route, no road";

  // Every level of detail covers the whole ground once (no hole, no overlap: the triangles' areas
  // seen from above add up to the ground's), each chunk's triangles within its bounds.
  const float area = (field.columns() - 1) * (field.rows() - 1) * field.spacing() * field.spacing();
  for (std::size_t level = 0; level < TerrainMesh::kLevels; ++level) {
    double covered = 0.0;
    for (const TerrainMesh::Chunk& c : mesh.chunks)
      for (uint32_t i = c.first[level]; i < c.first[level] + c.count[level]; i += 3) {
        Vec3 corner[3];
        for (int k = 0; k < 3; ++k) {
          // Indices count from the start of the whole vertex array, not from the chunk's own first
          // vertex.
          corner[k] = vertex(mesh, mesh.indices[i + static_cast<uint32_t>(k)]).p;
          EXPECT_TRUE(glm::all(glm::greaterThanEqual(corner[k], c.lo)) &&
                      glm::all(glm::lessThanEqual(corner[k], c.hi)));
        }
        const glm::vec2 a(corner[1].x - corner[0].x, corner[1].z - corner[0].z),
            b(corner[2].x - corner[0].x, corner[2].z - corner[0].z);
        // Half the cross product of two edges, flattened to x and z: edges (1, 0) and (0, 1) give
        // 0.5. The absolute value makes winding irrelevant.
        covered += std::abs(a.x * b.y - a.y * b.x) * 0.5;
      }
    EXPECT_NEAR(covered, area, area * 1e-4) << "level " << level;
  }
  EXPECT_GT(mesh.chunks.size(), 1u) << "an 80 m ground at 1 m is several chunks";
}

}  // namespace
}  // namespace convoy

#endif  // CONVOY_WINDOW
