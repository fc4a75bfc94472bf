/*
 * Builds each unit shape as interleaved vertices, six floats apiece, plus 16-bit triangle indices.
 * make_mesh picks a builder, which appends vertices and then indices to a fresh MeshData; box and
 * plane go through face, while the round shapes compute their points from angles. Triangles wind
 * counter-clockwise seen from outside, and a point is repeated wherever it needs a second normal.
 */
#include "window/meshes.h"

#include <cmath>
#include <numbers>

namespace convoy {

namespace {

void vertex(MeshData& m, Vec3 p, Vec3 n) {
  m.vertices.insert(m.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}
// Index the next vertex will get, so callers read it before appending; 16 bits limit a mesh to
// 65536 vertices.
uint16_t next(const MeshData& m) { return static_cast<uint16_t>(m.vertices.size() / 6); }
void quad(MeshData& m, uint16_t a) {
  m.indices.insert(m.indices.end(),
                   {a, uint16_t(a + 1), uint16_t(a + 2), a, uint16_t(a + 2), uint16_t(a + 3)});
}

// One face of the box: the normal and two in-face axes, counter-clockwise seen from outside.
void face(MeshData& m, Vec3 n, Vec3 u, Vec3 v) {
  // The winding holds only if u cross v equals n, as with -z cross y = x in box's first face.
  const uint16_t a = next(m);
  const Vec3 c = n * 0.5f;
  vertex(m, c - u * 0.5f - v * 0.5f, n);
  vertex(m, c + u * 0.5f - v * 0.5f, n);
  vertex(m, c + u * 0.5f + v * 0.5f, n);
  vertex(m, c - u * 0.5f + v * 0.5f, n);
  quad(m, a);
}

MeshData box() {
  MeshData m;
  const Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  face(m, x, -z, y);
  face(m, -x, z, y);
  face(m, y, x, -z);
  face(m, -y, x, z);
  face(m, z, x, y);
  face(m, -z, -x, y);
  return m;
}

MeshData plane() {
  MeshData m;
  // The face comes out at y = 0.5; the loop then clears offset 1 of every six floats, the height,
  // and leaves the normal's y at offset 4.
  face(m, Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(0, 0, -1));
  // Centred on the object, not lifted half a unit as a box's top face is.
  for (std::size_t i = 1; i < m.vertices.size(); i += 6) m.vertices[i] = 0.0f;
  return m;
}

constexpr int kSegments = 20;

MeshData cylinder() {
  MeshData m;
  const float step = 2.0f * std::numbers::pi_v<float> / kSegments;
  for (int i = 0; i < kSegments; ++i) {
    const float a0 = step * static_cast<float>(i), a1 = step * static_cast<float>(i + 1);
    const Vec3 d0{std::sin(a0), 0, std::cos(a0)}, d1{std::sin(a1), 0, std::cos(a1)};
    // Each segment adds 4 side and 6 cap vertices, 200 in all, because side normals point outward
    // and cap normals along y.
    const uint16_t s = next(m);
    vertex(m, d0 * 0.5f + Vec3(0, -0.5f, 0), d0);
    vertex(m, d1 * 0.5f + Vec3(0, -0.5f, 0), d1);
    vertex(m, d1 * 0.5f + Vec3(0, 0.5f, 0), d1);
    vertex(m, d0 * 0.5f + Vec3(0, 0.5f, 0), d0);
    quad(m, s);
    for (float y : {0.5f, -0.5f}) {
      const uint16_t c = next(m);
      const Vec3 n{0, y > 0 ? 1.0f : -1.0f, 0};
      vertex(m, Vec3(0, y, 0), n);
      vertex(m, d0 * 0.5f + Vec3(0, y, 0), n);
      vertex(m, d1 * 0.5f + Vec3(0, y, 0), n);
      // Seen from below, the same rim order runs clockwise, so the bottom cap swaps its last two
      // indices.
      if (y > 0)
        m.indices.insert(m.indices.end(), {c, uint16_t(c + 1), uint16_t(c + 2)});
      else
        m.indices.insert(m.indices.end(), {c, uint16_t(c + 2), uint16_t(c + 1)});
    }
  }
  return m;
}

MeshData sphere() {
  MeshData m;
  constexpr int kRings = 12;
  const float pi = std::numbers::pi_v<float>;
  for (int r = 0; r <= kRings; ++r) {
    const float phi = pi * static_cast<float>(r) / kRings;
    // Runs to kSegments inclusive: the last column repeats the first one's positions, so a + 1
    // below never wraps to another ring.
    for (int s = 0; s <= kSegments; ++s) {
      const float theta = 2.0f * pi * static_cast<float>(s) / kSegments;
      const Vec3 n{std::sin(phi) * std::sin(theta), std::cos(phi), std::sin(phi) * std::cos(theta)};
      vertex(m, n * 0.5f, n);
    }
  }
  for (int r = 0; r < kRings; ++r)
    for (int s = 0; s < kSegments; ++s) {
      // A ring holds 21 vertices: r = 1, s = 2 gives a = 23 and b = 44, the point below it, hence
      // triangles 23, 44, 24 and 24, 44, 45.
      const auto a = static_cast<uint16_t>(r * (kSegments + 1) + s);
      const auto b = static_cast<uint16_t>(a + kSegments + 1);
      m.indices.insert(m.indices.end(), {a, b, uint16_t(a + 1), uint16_t(a + 1), b, uint16_t(b + 1)});
    }
  return m;
}

}  // namespace

MeshData make_mesh(Renderer::Shape shape) {
  switch (shape) {
    case Renderer::Shape::kCylinder:
      return cylinder();
    case Renderer::Shape::kSphere:
      return sphere();
    case Renderer::Shape::kPlane:
      return plane();
    default:
      return box();
  }
}

}  // namespace convoy
