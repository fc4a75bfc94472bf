#pragma once
// A level's road: its waypoints in order and the road's width. The terrain carves the road along it,
// the driver bot follows it and the minimap draws it, so all three read this one part.

#include <cstddef>
#include <vector>

#include "core/math.h"
#include "scene/part.h"

namespace convoy {

template <class T>
class ClassBuilder;

// Where a point lies against a route, on the ground plane (heights are ignored).
struct RouteSpot {
  std::size_t segment = 0;           // from waypoint `segment` to the next one
  float along = 0.0f;                // metres from the first waypoint, along the road
  float offset = 0.0f;               // metres to the right of the road's middle (negative: to the left)
  Vec3 point{0.0f};                  // the nearest point of the road's middle line (world)
  Vec3 direction{0.0f, 0.0f, 1.0f};  // the road's direction there (world, horizontal, unit)
};

// Waypoints are in the object's frame, as its children's positions are; at least two, and no two
// consecutive ones at the same place on the ground.
class Route : public Part {
 public:
  static void describe(ClassBuilder<Route>& c);
  static constexpr const char* kTypeName = "Route";
  std::vector<Vec3> waypoints;
  float width = 8.0f;  // metres, the whole road

  // The waypoints in world placement, in order.
  std::vector<Vec3> world_points() const;
  // Metres along the ground from the first waypoint to the last.
  float length() const;
  // The nearest place on the road to a world point (the first of equally near ones).
  RouteSpot nearest(Vec3 world_point) const;
};

// The same over a list of world points (at least two), for a caller that converted them once.
RouteSpot nearest_on_polyline(const std::vector<Vec3>& points, Vec3 p);

}  // namespace convoy
