#pragma once
// The unit meshes the world is built from, as vertex data (position, normal) and triangle indices.
// Each fits the cube of side 1 about the origin: a box, a box with bevelled edges, a wedge (a box cut
// on its diagonal, high at the back, -z), a cylinder and a cone along y, a sphere, a flat square in the
// xz plane, a ring in the xy plane (facing z) and a lumpy rock. Models place and scale them.

#include <cstdint>
#include <vector>

#include "scene/parts/renderer.h"

namespace convoy {

enum class MeshKind : uint8_t {
  // The first four are the renderer's shapes, in its order.
  kBox,
  kCylinder,
  kSphere,
  kPlane,
  kBevelBox,
  kWedge,
  kCone,
  kRing,
  kRock,
  // The plants' own, coarser than the shapes they stand for: they come by the hundred.
  kTrunk,  // a cylinder of few sides without caps (the ground and the crown hide its ends)
  kBlob,   // a coarse sphere
  kCount
};
inline constexpr std::size_t kMeshKinds = static_cast<std::size_t>(MeshKind::kCount);

inline MeshKind mesh_of(Renderer::Shape shape) { return static_cast<MeshKind>(shape); }

struct MeshData {
  std::vector<float> vertices;  // x y z nx ny nz
  std::vector<uint16_t> indices;
};

MeshData make_mesh(MeshKind kind);
// The plants' shapes as they are baked for far off: fewer facets (the tree's crowns without their
// hidden bottoms), the same shape; any other kind as make_mesh makes it.
MeshData make_far_mesh(MeshKind kind);

}  // namespace convoy
