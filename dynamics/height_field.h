#pragma once
// The dynamics module: rigid bodies, the ground and the vehicles on Bullet (see dynamics_world.h).
// This header: a terrain's ground as a grid of heights, generated from the `Terrain` part's parameters
// and its route, and the height and grip at any point of it, on the very triangles the collision shape
// uses (so a body resting on the ground and `ground_height` agree).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/math.h"
#include "scene/parts/terrain.h"

namespace convoy {

class HeightField {
 public:
  // Generates the ground of `terrain` where its object stands now (its route read in world placement).
  explicit HeightField(const Terrain& terrain);

  int32_t columns() const { return columns_; }  // samples along x
  int32_t rows() const { return rows_; }        // samples along z
  float spacing() const { return spacing_; }
  // The world point below the grid's middle: x and z of the middle, y the height heights are relative to.
  Vec3 origin() const { return origin_; }
  // Row-major, `rows` rows of `columns` heights, relative to origin().y; sample (0, 0) is the corner
  // of least x and z.
  const std::vector<float>& heights() const { return heights_; }
  float sample(int32_t column, int32_t row) const {
    return heights_[static_cast<std::size_t>(row) * columns_ + column];
  }
  // World position of a sample.
  Vec3 sample_position(int32_t column, int32_t row) const;
  float min_height() const { return min_; }
  float max_height() const { return max_; }

  // World height of the ground at a world (x, z); nothing outside the grid.
  std::optional<float> height(float x, float z) const;
  // The friction of the ground at a world (x, z): a patch's where one lies, the terrain's elsewhere.
  float friction(float x, float z) const;
  bool covers(float x, float z) const;
  // What the grid and its patches hold (the terrain's memory).
  std::size_t memory_bytes() const;

 private:
  void generate_natural();
  void carve_road(const Terrain& t);
  void cut_ravine(const Terrain& t, Vec3 from, Vec3 to);  // ends in the grid frame
  float natural_height(float x, float z) const;           // grid frame, before the road and the ravine

  int32_t columns_ = 0, rows_ = 0;
  float spacing_ = 1.0f;
  Vec3 origin_{0.0f};
  float half_x_ = 0.0f, half_z_ = 0.0f;  // from the middle to the edges
  uint32_t seed_ = 0;
  float hills_ = 0.0f, hill_spacing_ = 1.0f, ridges_ = 0.0f, ditches_ = 0.0f;
  std::vector<float> heights_;
  float min_ = 0.0f, max_ = 0.0f;
  float friction_ = 0.9f;
  std::vector<TerrainPatch> patches_;  // centres in the grid frame
};

}  // namespace convoy
