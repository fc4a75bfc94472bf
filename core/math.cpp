#include "core/math.h"

#include <algorithm>
#include <cmath>

namespace convoy {

namespace {

float wrap_degrees(float d) {
  float w = std::fmod(d, 360.0f);
  if (w < 0.0f) w += 360.0f;
  // fmod of a value just below 0 can round to exactly 360 after the shift.
  if (w >= 360.0f) w -= 360.0f;
  if (w == 0.0f) w = 0.0f;  // no negative zero
  return w;
}

}  // namespace

Quat identity_rotation() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

Quat axis_angle_degrees(Vec3 axis, float degrees) {
  return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quat from_euler_degrees(Vec3 d) {
  // Most placements turn about one axis only. A turn of +0 is the identity bit for bit, so its sine and
  // cosine (a tenth of a scene load's placement work) are skipped; -0 is not (its sine is -0) and is
  // computed as before.
  const auto turn = [](Vec3 axis, float degrees) {
    return degrees == 0.0f && !std::signbit(degrees) ? Quat(1.0f, 0.0f, 0.0f, 0.0f)
                                                     : axis_angle_degrees(axis, degrees);
  };
  const Quat qx = turn(kRight, d.x);
  const Quat qy = turn(kUp, d.y);
  const Quat qz = turn(kForward, d.z);
  return glm::normalize(qy * qx * qz);
}

Vec3 to_euler_degrees(Quat q) {
  // With R = Ry * Rx * Rz: R[1][2] = -sin x, R[1][0] = sin z cos x, R[1][1] = cos z cos x (row, column).
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  auto at = [&](int row, int col) { return m[col][row]; };
  const float sx = -at(1, 2);
  const float cx = std::hypot(at(1, 0), at(1, 1));
  // atan2 rather than asin: asin loses precision near +-90 degrees, where the sine barely changes.
  const float x = std::atan2(sx, cx);
  // In gimbal lock Y and Z turn about the same axis: put it all in Y.
  const float z = cx < 1e-5f ? 0.0f : std::atan2(at(1, 0), at(1, 1));
  // Y from R * Rz(-z) = Ry * Rx, whose first column is (cos y, 0, -sin y) whatever x is; this stays
  // exact near gimbal lock, where z above comes from two tiny numbers.
  const float cz = std::cos(z), sz = std::sin(z);
  const float y = std::atan2(-(cz * at(2, 0) - sz * at(2, 1)), cz * at(0, 0) - sz * at(0, 1));
  return {wrap_degrees(glm::degrees(x)), wrap_degrees(glm::degrees(y)), wrap_degrees(glm::degrees(z))};
}

Quat look_rotation(Vec3 direction, Vec3 up) {
  const float len = glm::length(direction);
  if (!(len > 1e-12f) || !std::isfinite(len)) return identity_rotation();
  const Vec3 f = direction / len;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Looking straight up or down: any right axis perpendicular to the direction will do.
    r = glm::cross(kForward, f);
    if (glm::length(r) < 1e-6f) r = kRight;
  }
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns
  return glm::normalize(glm::quat_cast(m));
}

Quat slerp_clamped(Quat from, Quat to, float t) {
  if (!(t > 0.0f)) return from;  // also NaN
  if (t >= 1.0f) return to;
  return glm::normalize(glm::slerp(from, to, t));
}

}  // namespace convoy
