#pragma once
// The unit shapes the world is drawn with, as vertex data (position, normal) and triangle indices:
// a box and a cylinder of extent 1 about the origin (the cylinder along y), a sphere of diameter 1 and
// a flat square of side 1 in the xz plane. A renderer's size scales them.

#include <cstdint>
#include <vector>

#include "scene/parts/renderer.h"

namespace convoy {

struct MeshData {
  std::vector<float> vertices;  // x y z nx ny nz
  std::vector<uint16_t> indices;
};

MeshData make_mesh(Renderer::Shape shape);

}  // namespace convoy
