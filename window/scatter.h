#pragma once
// Trees, rocks and bushes off the road: the ground is cut into square cells, and a hash of a cell
// and the level's seed says whether something grows there, what, where in the cell, turned and sized
// how. Nothing is stored: the same cell always gives the same plant, so the view can walk only the
// cells near it each frame and the world stays put as it moves.

#include <cstdint>
#include <optional>

#include "core/math.h"
#include "scene/parts/model.h"

namespace convoy {

inline constexpr float kScatterCell = 9.0f;

struct Scattered {
  Model::Kind kind;
  Vec3 position;  // on the ground (y 0)
  float yaw_degrees;
  float scale;
};

// What grows in cell (cx, cz) for `seed`, if anything.
std::optional<Scattered> scattered_in(int32_t cx, int32_t cz, uint32_t seed);
// A seed from a level's name, so each level has its own woods.
uint32_t scatter_seed(const char* text, std::size_t size);

}  // namespace convoy
