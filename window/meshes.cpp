#include "window/meshes.h"

#include <array>
#include <cmath>
#include <numbers>

namespace convoy {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

void vertex(MeshData& m, Vec3 p, Vec3 n) {
  m.vertices.insert(m.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}
uint16_t next(const MeshData& m) { return static_cast<uint16_t>(m.vertices.size() / 6); }
void tri(MeshData& m, uint16_t a, uint16_t b, uint16_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }
void quad(MeshData& m, uint16_t a) {
  tri(m, a, uint16_t(a + 1), uint16_t(a + 2));
  tri(m, a, uint16_t(a + 2), uint16_t(a + 3));
}
// A flat-shaded polygon face from its corners in order.
void flat(MeshData& m, std::initializer_list<Vec3> corners) {
  const Vec3* c = corners.begin();
  Vec3 n = glm::cross(c[1] - c[0], c[2] - c[0]);
  n = glm::length(n) > 0 ? glm::normalize(n) : Vec3(0, 1, 0);
  const uint16_t a = next(m);
  for (const Vec3& p : corners) vertex(m, p, n);
  for (uint16_t i = 2; i < corners.size(); ++i) tri(m, a, uint16_t(a + i - 1), uint16_t(a + i));
}

// Two triangles per cell of a grid of (rows + 1) x (columns + 1) vertices laid row by row.
void grid(MeshData& m, int rows, int columns) {
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const auto a = static_cast<uint16_t>(r * (columns + 1) + c);
      const auto b = static_cast<uint16_t>(a + columns + 1);
      tri(m, a, b, uint16_t(a + 1));
      tri(m, uint16_t(a + 1), b, uint16_t(b + 1));
    }
}

// One face of the box: the normal and two in-face axes; `inset` leaves room for a bevel.
void face(MeshData& m, Vec3 n, Vec3 u, Vec3 v, float inset = 0.0f) {
  const uint16_t a = next(m);
  const Vec3 c = n * 0.5f;
  const float e = 0.5f - inset;
  vertex(m, c - u * e - v * e, n);
  vertex(m, c + u * e - v * e, n);
  vertex(m, c + u * e + v * e, n);
  vertex(m, c - u * e + v * e, n);
  quad(m, a);
}

constexpr std::array<std::array<Vec3, 3>, 6> kFaces{{{Vec3(1, 0, 0), Vec3(0, 0, -1), Vec3(0, 1, 0)},
                                                     {Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0)},
                                                     {Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(0, 0, -1)},
                                                     {Vec3(0, -1, 0), Vec3(1, 0, 0), Vec3(0, 0, 1)},
                                                     {Vec3(0, 0, 1), Vec3(1, 0, 0), Vec3(0, 1, 0)},
                                                     {Vec3(0, 0, -1), Vec3(-1, 0, 0), Vec3(0, 1, 0)}}};

MeshData box() {
  MeshData m;
  for (const auto& f : kFaces) face(m, f[0], f[1], f[2]);
  return m;
}

// Edges cut at 45 degrees: six inset faces, twelve edge strips and eight corner triangles, so light
// catches the edges as it does on a real body panel.
MeshData bevel_box() {
  constexpr float b = 0.1f, e = 0.5f - b;
  MeshData m;
  for (const auto& f : kFaces) face(m, f[0], f[1], f[2], b);
  for (int a = 0; a < 3; ++a) {
    const int i = (a + 1) % 3, j = (a + 2) % 3;
    for (float si : {-1.0f, 1.0f})
      for (float sj : {-1.0f, 1.0f}) {
        Vec3 p0{}, p1{}, p2{}, p3{};
        p0[i] = si * 0.5f, p0[j] = sj * e, p0[a] = -e;
        p1 = p0, p1[a] = e;
        p2[i] = si * e, p2[j] = sj * 0.5f, p2[a] = e;
        p3 = p2, p3[a] = -e;
        flat(m, {p0, p1, p2, p3});
      }
  }
  for (float x : {-1.0f, 1.0f})
    for (float y : {-1.0f, 1.0f})
      for (float z : {-1.0f, 1.0f})
        flat(m, {Vec3(x * 0.5f, y * e, z * e), Vec3(x * e, y * 0.5f, z * e), Vec3(x * e, y * e, z * 0.5f)});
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

MeshData wedge() {
  MeshData m;
  const Vec3 a{-0.5f, -0.5f, -0.5f}, b{-0.5f, -0.5f, 0.5f}, c{-0.5f, 0.5f, -0.5f};
  const Vec3 x{1, 0, 0};
  flat(m, {a, b, c});
  flat(m, {a + x, c + x, b + x});
  flat(m, {a, a + x, b + x, b});  // bottom
  flat(m, {a, c, c + x, a + x});  // back
  flat(m, {b, b + x, c + x, c});  // slope
  return m;
}

constexpr int kSegments = 20;

// Along y, radius 0.5 at the bottom and `top` at the top; capped unless told not to.
MeshData cylinder(float top, int segments, bool caps = true) {
  MeshData m;
  const float step = 2.0f * kPi / static_cast<float>(segments);
  const float slope = 0.5f - top;  // the side's normal leans up by the taper
  for (int i = 0; i < segments; ++i) {
    const float a0 = step * static_cast<float>(i), a1 = step * static_cast<float>(i + 1);
    const Vec3 d0{std::sin(a0), 0, std::cos(a0)}, d1{std::sin(a1), 0, std::cos(a1)};
    const Vec3 n0 = glm::normalize(d0 + Vec3(0, slope, 0)), n1 = glm::normalize(d1 + Vec3(0, slope, 0));
    const uint16_t s = next(m);
    vertex(m, d0 * 0.5f + Vec3(0, -0.5f, 0), n0);
    vertex(m, d1 * 0.5f + Vec3(0, -0.5f, 0), n1);
    vertex(m, d1 * top + Vec3(0, 0.5f, 0), n1);
    vertex(m, d0 * top + Vec3(0, 0.5f, 0), n0);
    quad(m, s);
    if (!caps) continue;
    for (float y : {0.5f, -0.5f}) {
      const float r = y > 0 ? top : 0.5f;
      if (r <= 0.0f) continue;
      const uint16_t c = next(m);
      const Vec3 n{0, y > 0 ? 1.0f : -1.0f, 0};
      vertex(m, Vec3(0, y, 0), n);
      vertex(m, d0 * r + Vec3(0, y, 0), n);
      vertex(m, d1 * r + Vec3(0, y, 0), n);
      tri(m, c, uint16_t(c + 1), uint16_t(c + 2));
    }
  }
  return m;
}

MeshData sphere(int rings, int segments) {
  MeshData m;
  for (int r = 0; r <= rings; ++r) {
    const float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);
    for (int s = 0; s <= segments; ++s) {
      const float theta = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      const Vec3 n{std::sin(phi) * std::sin(theta), std::cos(phi), std::sin(phi) * std::cos(theta)};
      vertex(m, n * 0.5f, n);
    }
  }
  grid(m, rings, segments);
  return m;
}

// A torus about z: the centre line at radius 0.4, the tube 0.1 thick, so it fills the unit square.
MeshData ring() {
  MeshData m;
  constexpr int kAround = 32, kTube = 8;
  for (int i = 0; i <= kAround; ++i) {
    const float a = 2.0f * kPi * static_cast<float>(i) / kAround;
    const Vec3 out{std::cos(a), std::sin(a), 0};
    for (int j = 0; j <= kTube; ++j) {
      const float t = 2.0f * kPi * static_cast<float>(j) / kTube;
      const Vec3 n = out * std::cos(t) + Vec3(0, 0, std::sin(t));
      vertex(m, out * 0.4f + n * 0.1f, n);
    }
  }
  grid(m, kAround, kTube);
  return m;
}

// A coarse sphere with its points pushed in and out by a fixed pattern, flat-shaded by facets.
MeshData rock(int rings = 5, int segments = 7) {
  const MeshData round = sphere(rings, segments);
  auto bump = [](Vec3 p) {
    return 0.78f + 0.22f * std::sin(p.x * 9.1f + p.y * 4.3f) * std::cos(p.z * 7.7f - p.y * 3.1f);
  };
  MeshData m;
  for (std::size_t t = 0; t + 2 < round.indices.size(); t += 3) {
    Vec3 c[3];
    for (int k = 0; k < 3; ++k) {
      const float* v = &round.vertices[round.indices[t + k] * 6u];
      const Vec3 p{v[0], v[1], v[2]};
      c[k] = p * bump(p);
    }
    if (glm::length(glm::cross(c[1] - c[0], c[2] - c[0])) < 1e-6f) continue;
    flat(m, {c[0], c[1], c[2]});
  }
  return m;
}

}  // namespace

MeshData make_mesh(MeshKind kind) {
  switch (kind) {
    case MeshKind::kCylinder:
      return cylinder(0.5f, kSegments);
    case MeshKind::kSphere:
      // Heads, lamps and tank ends: small on screen.
      return sphere(8, 12);
    case MeshKind::kPlane:
      return plane();
    case MeshKind::kBevelBox:
      return bevel_box();
    case MeshKind::kWedge:
      return wedge();
    case MeshKind::kCone:
      // Tree tops by the hundred: a few facets read better on a low-poly tree than a smooth cone.
      return cylinder(0.0f, 9);
    case MeshKind::kRing:
      return ring();
    case MeshKind::kRock:
      return rock();
    case MeshKind::kTrunk:
      return cylinder(0.5f, 6, false);
    case MeshKind::kBlob:
      return sphere(4, 7);
    default:
      return box();
  }
}

MeshData make_far_mesh(MeshKind kind) {
  switch (kind) {
    case MeshKind::kCone:
      return cylinder(0.0f, 6, false);
    case MeshKind::kBlob:
      return sphere(3, 5);
    case MeshKind::kRock:
      return rock(3, 5);
    default:
      return make_mesh(kind);
  }
}

}  // namespace convoy
