/*
 * Places a collider in world space as a centre with axes and half extents, or a radius, then
 * compares two such placements. A placement is a snapshot, so a collider that moves needs a new
 * one. Pairs with a sphere come down to a squared distance against a squared radius; two boxes
 * overlap unless some axis separates them.
 */
#include "physics/overlap.h"

#include <algorithm>
#include <cmath>

#include "scene/object.h"
#include "scene/parts/collider.h"

namespace convoy {

ShapeInWorld shape_in_world(const Collider& c) {
  ShapeInWorld s;
  Vec3 pos;
  Quat r;
  c.game_object().world_pose(pos, r);
  s.center = pos + r * c.center;
  s.sphere = c.shape == Collider::Shape::kSphere;
  s.radius = std::abs(c.radius);
  s.half = glm::abs(c.size) * 0.5f;
  const glm::mat3 m = glm::mat3_cast(r);
  for (int a = 0; a < 3; ++a) s.axis[a] = m[a];
  s.finite = std::isfinite(s.center.x) && std::isfinite(s.center.y) && std::isfinite(s.center.z) &&
             std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z) && std::isfinite(r.w);
  return s;
}

bool overlaps(const ShapeInWorld& p, const ShapeInWorld& q) {
  // A NaN makes every `>` below false, so without this check two boxes would pass all the
  // separating tests and count as overlapping.
  if (!p.finite || !q.finite) return false;
  if (p.sphere && q.sphere) {
    const Vec3 d = p.center - q.center;
    const float r = p.radius + q.radius;
    return glm::dot(d, d) <= r * r;
  }
  if (p.sphere != q.sphere) {
    const ShapeInWorld& s = p.sphere ? p : q;
    const ShapeInWorld& b = p.sphere ? q : p;
    const Vec3 d = s.center - b.center;
    Vec3 closest = b.center;
    for (int a = 0; a < 3; ++a) {
      // Clamping the offset finds the box's nearest point: with a half extent of 2 and an offset
      // of 5, t is 2, and the sphere needs a radius of 3 to touch.
      const float t = std::clamp(glm::dot(d, b.axis[a]), -b.half[a], b.half[a]);
      closest += b.axis[a] * t;
    }
    const Vec3 e = s.center - closest;
    return glm::dot(e, e) <= s.radius * s.radius;
  }
  // Two oriented boxes: separating-axis test over the 15 candidate axes.
  const Vec3 t = q.center - p.center;
  float rot[3][3], absr[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      rot[i][j] = glm::dot(p.axis[i], q.axis[j]);
      // Nearly parallel edges have a cross product close to zero, where rounding could report a
      // false gap; the small term tips such cases towards overlap.
      absr[i][j] = std::abs(rot[i][j]) + 1e-6f;
    }
  const float tp[3] = {glm::dot(t, p.axis[0]), glm::dot(t, p.axis[1]), glm::dot(t, p.axis[2])};
  for (int i = 0; i < 3; ++i) {
    const float rb = q.half[0] * absr[i][0] + q.half[1] * absr[i][1] + q.half[2] * absr[i][2];
    if (std::abs(tp[i]) > p.half[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = p.half[0] * absr[0][j] + p.half[1] * absr[1][j] + p.half[2] * absr[2][j];
    if (std::abs(tp[0] * rot[0][j] + tp[1] * rot[1][j] + tp[2] * rot[2][j]) > ra + q.half[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float ra = p.half[i1] * absr[i2][j] + p.half[i2] * absr[i1][j];
      const float rb = q.half[j1] * absr[i][j2] + q.half[j2] * absr[i][j1];
      if (std::abs(tp[i2] * rot[i1][j] - tp[i1] * rot[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

}  // namespace convoy
