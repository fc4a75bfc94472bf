#pragma once
// Placement math with one convention for the whole game: Y up, Z forward, X right; Euler angles in
// degrees, applied Z first, then X, then Y, and read back in [0, 360).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace convoy {

using Vec3 = glm::vec3;
using Quat = glm::quat;

inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};

Quat identity_rotation();
// The rotation given by Euler angles in degrees (rotate about Z, then X, then Y).
Quat from_euler_degrees(Vec3 degrees);
// Euler angles in degrees, each in [0, 360), such that from_euler_degrees gives the rotation back.
Vec3 to_euler_degrees(Quat q);
// The rotation whose forward axis points along `direction` with `up` as close to up as possible; the
// identity for a zero direction.
Quat look_rotation(Vec3 direction, Vec3 up = kUp);
// Spherical interpolation with the factor clamped to [0, 1].
Quat slerp_clamped(Quat from, Quat to, float t);
Quat axis_angle_degrees(Vec3 axis, float degrees);

}  // namespace convoy
