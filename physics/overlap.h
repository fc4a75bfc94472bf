#pragma once
// The exact overlap tests of one collider shape against another in world space: oriented box against
// oriented box (separating axes), sphere against box, sphere against sphere. Touching counts as
// overlapping. The contact world's narrow phase and the vehicle step's blocking test share them.

#include "core/math.h"

namespace convoy {

class Collider;

struct ShapeInWorld {
  Vec3 center{0.0f};
  Vec3 axis[3] = {kRight, kUp, kForward};  // box axes
  Vec3 half{0.0f};                         // box half extents
  float radius = 0.0f;                     // sphere
  bool sphere = false;
  bool finite = true;  // a placement that is not finite overlaps nothing
};

// Where the collider is now, from its object's world placement.
ShapeInWorld shape_in_world(const Collider& collider);
bool overlaps(const ShapeInWorld& p, const ShapeInWorld& q);
// A sphere about the centre that holds the whole shape: a cheap first test before the exact one.
inline float bounding_radius(const ShapeInWorld& s) { return s.sphere ? s.radius : glm::length(s.half); }

}  // namespace convoy
