#include "window/terrain_mesh.h"

#include <algorithm>
#include <cmath>

#include "dynamics/height_field.h"
#include "scene/object.h"
#include "scene/parts/route.h"
#include "scene/parts/terrain.h"
#include "window/world_shaders.h"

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
  m.columns = cols;
  m.rows = rows;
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
      m.vertices.insert(m.vertices.end(),
                        {p.x, p.y, p.z, n.x, n.y, n.z, offset, half, mud, shaders::ground_patches(p.x, p.z)});
    }
  // Each chunk: its bounds, then its skirt, a copy of its border's vertices hung below its lowest
  // point. A coarse chunk beside a finer one leaves slivers where its straight edge misses the finer
  // one's bends; its skirt closes them (seen from the finer, nearer side, the only one a chunk's level
  // lets the eye be on).
  struct Span {
    int r0, c0, r1, c1;  // its grid rows and columns, ends included
    std::size_t border;  // where its border starts in `border`
  };
  std::vector<Span> spans;
  std::vector<uint32_t> border;  // for each chunk: its four sides' vertices, each with its copy
  constexpr int n = TerrainMesh::kChunkQuads;
  for (int r0 = 0; r0 + 1 < rows; r0 += n)
    for (int c0 = 0; c0 + 1 < cols; c0 += n) {
      const Span span{r0, c0, std::min(r0 + n, rows - 1), std::min(c0 + n, cols - 1), border.size()};
      TerrainMesh::Chunk chunk;
      chunk.lo = Vec3(1e30f);
      chunk.hi = Vec3(-1e30f);
      for (int r = span.r0; r <= span.r1; ++r)
        for (int c = span.c0; c <= span.c1; ++c) {
          const float* v = &m.vertices[static_cast<std::size_t>(r * cols + c) * TerrainMesh::kFloats];
          chunk.lo = glm::min(chunk.lo, Vec3(v[0], v[1], v[2]));
          chunk.hi = glm::max(chunk.hi, Vec3(v[0], v[1], v[2]));
        }
      for (int side = 0; side < 4; ++side) {
        const int count = side < 2 ? span.c1 - span.c0 : span.r1 - span.r0;
        for (int i = 0; i <= count; ++i) {
          const int r = side == 0 ? span.r0 : side == 1 ? span.r1 : span.r0 + i;
          const int c = side < 2 ? span.c0 + i : side == 2 ? span.c0 : span.c1;
          const auto top = static_cast<uint32_t>(r * cols + c);
          const auto copy = static_cast<uint32_t>(m.vertices.size() / TerrainMesh::kFloats);
          for (int f = 0; f < TerrainMesh::kFloats; ++f)
            m.vertices.push_back(m.vertices[top * TerrainMesh::kFloats + static_cast<uint32_t>(f)]);
          m.vertices[copy * TerrainMesh::kFloats + 1] = chunk.lo.y - 0.5f;
          border.insert(border.end(), {top, copy});
        }
      }
      chunk.lo.y -= 0.5f;  // the skirt's foot
      m.chunks.push_back(chunk);
      spans.push_back(span);
    }
  m.indices.reserve(static_cast<std::size_t>(cols - 1) * (rows - 1) * 6 * 4 / 3);
  for (int level = 0; level < TerrainMesh::kLevels; ++level) {
    const int stride = 1 << level;
    for (std::size_t k = 0; k < spans.size(); ++k) {
      const Span& span = spans[k];
      TerrainMesh::Chunk& chunk = m.chunks[k];
      chunk.first[static_cast<std::size_t>(level)] = static_cast<uint32_t>(m.indices.size());
      if (level > 0) {
        const uint32_t* b = &border[span.border];
        for (int side = 0; side < 4; ++side) {
          const int count = side < 2 ? span.c1 - span.c0 : span.r1 - span.r0;
          for (int i = 0; i < count; i += stride) {
            const int j = std::min(i + stride, count);
            const uint32_t a = b[2 * i], a_low = b[2 * i + 1], e = b[2 * j], e_low = b[2 * j + 1];
            m.indices.insert(m.indices.end(), {a, a_low, e, e, a_low, e_low});
          }
          b += 2 * (count + 1);
        }
      }
      // The last quad of a row or column of a chunk at the grid's edge may be narrower.
      for (int r = span.r0; r < span.r1; r += stride)
        for (int c = span.c0; c < span.c1; c += stride) {
          const int r1 = std::min(r + stride, span.r1), c1 = std::min(c + stride, span.c1);
          const auto a = static_cast<uint32_t>(r * cols + c), b = static_cast<uint32_t>(r * cols + c1),
                     d = static_cast<uint32_t>(r1 * cols + c), e = static_cast<uint32_t>(r1 * cols + c1);
          m.indices.insert(m.indices.end(), {a, d, b, b, d, e});
        }
      chunk.count[static_cast<std::size_t>(level)] =
          static_cast<uint32_t>(m.indices.size()) - chunk.first[static_cast<std::size_t>(level)];
    }
  }
  return m;
}

}  // namespace convoy
