#include "window/terrain_mesh.h"

#include <algorithm>
#include <cmath>

#include "dynamics/height_field.h"
#include "scene/object.h"
#include "scene/parts/route.h"
#include "scene/parts/terrain.h"

namespace convoy {

namespace {

// Friction below this is mud or ice to the eye.
constexpr float kSlippery = 0.75f;

}  // namespace

TerrainMesh make_terrain_mesh(const HeightField& field, const Terrain& terrain,
                              const std::vector<Vec3>& route_points, float road_width, int most) {
  TerrainMesh m;
  const int step =
      std::max(1, static_cast<int>(std::ceil(static_cast<float>(std::max(field.columns(), field.rows())) /
                                             static_cast<float>(most))));
  const int cols = (field.columns() - 1) / step + 1, rows = (field.rows() - 1) / step + 1;
  if (cols < 2 || rows < 2) return m;
  m.vertices.reserve(static_cast<std::size_t>(cols) * rows * TerrainMesh::kFloats);
  Vec3 place;
  Quat turn;
  terrain.game_object().world_pose(place, turn);
  m.lowest = field.origin().y + field.min_height();
  auto height_at = [&](int c, int r) {
    c = std::clamp(c, 0, field.columns() - 1);
    r = std::clamp(r, 0, field.rows() - 1);
    return field.sample(c, r);
  };
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const int sc = std::min(c * step, field.columns() - 1), sr = std::min(r * step, field.rows() - 1);
      const Vec3 p = field.sample_position(sc, sr);
      // Central differences over the sampled spacing.
      const float dx =
          (height_at(sc + step, sr) - height_at(sc - step, sr)) / (2.0f * field.spacing() * step);
      const float dz =
          (height_at(sc, sr + step) - height_at(sc, sr - step)) / (2.0f * field.spacing() * step);
      const Vec3 n = glm::normalize(Vec3(-dx, 1.0f, -dz));
      float offset = 0.0f, half = 0.0f;
      if (route_points.size() >= 2) {
        const RouteSpot spot = nearest_on_polyline(route_points, p);
        offset = spot.offset;
        half = road_width * 0.5f;
      }
      const float friction = field.friction(p.x, p.z);
      const float mud = friction < kSlippery ? std::clamp((kSlippery - friction) / 0.35f, 0.3f, 1.0f) : 0.0f;
      m.vertices.insert(m.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, offset, half, mud, 0.0f});
    }
  m.indices.reserve(static_cast<std::size_t>(cols - 1) * (rows - 1) * 6);
  for (int r = 0; r + 1 < rows; ++r)
    for (int c = 0; c + 1 < cols; ++c) {
      const auto a = static_cast<uint32_t>(r * cols + c), b = a + 1, d = a + static_cast<uint32_t>(cols),
                 e = d + 1;
      m.indices.insert(m.indices.end(), {a, d, b, b, d, e});
    }
  return m;
}

}  // namespace convoy
