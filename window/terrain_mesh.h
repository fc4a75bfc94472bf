#pragma once
// A terrain's ground as a mesh the world draw can take: its height field sampled (every sample, or
// every few where the field is large), each vertex with its normal and what lies under it: how far it
// is from the middle of the level's road and how wide the road is there, and how much of a mud (or,
// on snow, ice) patch it is in. The shader colours the road, its ruts and the mud from these; nothing
// but heights and these numbers is shipped.

#include <array>
#include <cstdint>
#include <vector>

#include "core/math.h"

namespace convoy {

class HeightField;
class Terrain;

struct TerrainMesh {
  // A square of the grid with its bounds, so the world draw leaves out the ones outside the view, and
  // its triangles at three levels of detail: every vertex, every second, every fourth (the coarse
  // ones with a skirt hung from their border, see make_terrain_mesh). Drawn whole at
  // full detail, a terrain's triangles behind the camera and its far triangles of a few pixels each
  // were most of what a software renderer's vertex stage and triangle setup did in a frame.
  static constexpr int kLevels = 3;
  static constexpr int kChunkQuads = 16;  // a side, a multiple of the coarsest stride
  struct Chunk {
    std::array<uint32_t, kLevels> first{}, count{};  // indices
    Vec3 lo{0.0f}, hi{0.0f};
  };
  // x y z nx ny nz, then road offset (metres right of its middle), road half width (0: no road),
  // mud share (0 to 1), the ground's large patches there (shaders::ground_patches).
  static constexpr int kFloats = 10;
  std::vector<float> vertices;  // the grid's, row by row (columns x rows), then the skirts'
  int columns = 0, rows = 0;
  // Each level's triangles for every chunk in turn, then the next level's: neighbouring chunks drawn
  // at one level are neighbours in the list.
  std::vector<uint32_t> indices;
  std::vector<Chunk> chunks;
  float lowest = 0.0f;  // world height of the lowest vertex
};

// At most `most` samples a side; `route_points` are the road's middle line in world placement (empty
// for none), `road_width` its width.
TerrainMesh make_terrain_mesh(const HeightField& field, const Terrain& terrain,
                              const std::vector<Vec3>& route_points, float road_width, int most = 320);

}  // namespace convoy
