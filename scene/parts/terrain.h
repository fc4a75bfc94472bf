#pragma once
// The ground of a level: a height field made at load from a few seeded parameters (rolling hills,
// ridges, ditches, a ravine, the road carved along the level's route) and patches of mud or ice with
// their own grip. Only the parameters live in the scene file; the heights are generated when the
// ground is first needed (dynamics/height_field.h), so a file never carries thousands of numbers.

#include <cstdint>
#include <vector>

#include "core/handle.h"
#include "core/math.h"
#include "scene/part.h"

namespace convoy {

template <class T>
class ClassBuilder;
class Route;

// A round stretch of ground with its own friction: mud (lower), ice (much lower), rock (higher).
struct TerrainPatch {
  Vec3 center{0.0f};  // in the object's frame, as the terrain's `center` is; the height is ignored
  float radius = 5.0f;
  float friction = 0.5f;
};

// The ground is laid along the world axes around its object's position plus `center` (the object's
// rotation is not applied); heights are relative to that point's height. Outside its extent there is no
// ground.
class Terrain : public Part {
 public:
  static void describe(ClassBuilder<Terrain>& c);
  static constexpr const char* kTypeName = "Terrain";
  // Samples a side are extent / resolution + 1; a ground finer or larger than this is refused (2049 x
  // 2049 heights are 16 MiB, and one level never needs more than a 2 km square at 1 m).
  static constexpr int32_t kMaxSamplesPerSide = 2049;

  Vec3 center{0.0f};
  float width = 200.0f;     // extent along x, metres
  float length = 200.0f;    // extent along z, metres
  float resolution = 1.0f;  // metres between height samples
  int32_t seed = 1;
  float hills = 3.0f;          // height of the rolling hills, metres
  float hill_spacing = 80.0f;  // metres from one hilltop to the next, about
  float ridges = 0.0f;         // height of sharp-crested ridges, metres
  float ditches = 0.0f;        // depth of narrow winding ditches, metres
  // The road: carved along the route, level across its width, blended into the ground over the
  // shoulder, and banked into its curves by up to `banking` degrees at the sharpest one.
  Ref<Route> route;
  float shoulder = 6.0f;
  float banking = 4.0f;
  // A ravine: a deep cut between two points (in the object's frame, as `center` is), `ravine_width` across,
  // `ravine_depth` below the ground around it. Cut after the road, so a road that crosses it ends at its
  // edge.
  Vec3 ravine_from{0.0f}, ravine_to{0.0f};
  float ravine_width = 0.0f;
  float ravine_depth = 0.0f;
  float friction = 0.9f;  // everywhere but the patches
  std::vector<TerrainPatch> patches;
};

}  // namespace convoy
