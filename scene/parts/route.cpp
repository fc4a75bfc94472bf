/*
 * Checks a road's waypoints and measures positions against the road on the ground plane. Waypoints
 * are stored in the object's frame; world_points converts them, and nearest hands the result to
 * nearest_on_polyline, which does the search. Since nearest converts the whole list on each call,
 * a caller with many queries should convert once and call nearest_on_polyline itself.
 */
#include "scene/parts/route.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "scene/object.h"
#include "scene/registry.h"

namespace convoy {

void Route::describe(ClassBuilder<Route>& c) {
  c.field("waypoints", &Route::waypoints).field("width", &Route::width);
  c.check([](Route& r, FieldContext& ctx) {
    if (!std::isfinite(r.width) || r.width <= 0.0f)
      ctx.fail_at("width", fmt::format("a road needs a finite width above 0, found {}", r.width));
    if (r.waypoints.size() < 2)
      ctx.fail_at("waypoints",
                  fmt::format("a route needs at least 2 waypoints, found {}", r.waypoints.size()));
    for (std::size_t i = 0; i < r.waypoints.size(); ++i) {
      const Vec3 p = r.waypoints[i];
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
        ctx.fail_at("waypoints", fmt::format("waypoint {} is not finite", i));
      // The distance is squared, so 1e-6 refuses neighbours less than 1 mm apart. Height is left
      // out, so two points straight above each other are refused too.
      if (i > 0) {
        const Vec3 d = p - r.waypoints[i - 1];
        // A segment with no length has no direction: the road and the bot would not know which way.
        if (d.x * d.x + d.z * d.z < 1e-6f)
          ctx.fail_at("waypoints",
                      fmt::format("waypoints {} and {} are at the same place on the ground", i - 1, i));
      }
    }
  });
}

std::vector<Vec3> Route::world_points() const {
  Vec3 origin;
  Quat rotation;
  game_object().world_pose(origin, rotation);
  std::vector<Vec3> out;
  out.reserve(waypoints.size());
  // Rotation comes before the shift, since waypoints are relative to the object's origin.
  for (const Vec3& p : waypoints) out.push_back(origin + rotation * p);
  return out;
}

float Route::length() const {
  float total = 0.0f;
  for (std::size_t i = 1; i < waypoints.size(); ++i) {
    const Vec3 d = waypoints[i] - waypoints[i - 1];
    total += std::sqrt(d.x * d.x + d.z * d.z);
  }
  return total;
}

RouteSpot Route::nearest(Vec3 world_point) const { return nearest_on_polyline(world_points(), world_point); }

// Projects the point onto each segment and keeps the closest result. For a segment from (0, 0) to
// (0, 10) in x and z and a point at (3, 4), t is 40 / 100 = 0.4, the nearest point is (0, 4),
// along is 4 and offset is +3. With fewer than two points the default RouteSpot comes back.
RouteSpot nearest_on_polyline(const std::vector<Vec3>& points, Vec3 p) {
  RouteSpot best;
  float best_d2 = std::numeric_limits<float>::infinity();
  float start = 0.0f;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const Vec3 a = points[i], b = points[i + 1];
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float len2 = dx * dx + dz * dz;
    const float len = std::sqrt(len2);
    // Guards the divisions by len2 and len below; a skipped segment has no length to add to start.
    if (len2 <= 0.0f) continue;
    const float t = std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / len2, 0.0f, 1.0f);
    const float qx = a.x + t * dx, qz = a.z + t * dz;
    const float d2 = (p.x - qx) * (p.x - qx) + (p.z - qz) * (p.z - qz);
    // Strictly less, so on a tie, as at a shared corner, the earlier segment wins.
    if (d2 < best_d2) {
      best_d2 = d2;
      best.segment = i;
      best.along = start + t * len;
      best.point = Vec3(qx, a.y + t * (b.y - a.y), qz);
      best.direction = Vec3(dx / len, 0.0f, dz / len);
      // Right of the direction of travel, with Y up and Z forward, is +X for a road heading along +Z.
      best.offset = (p.x - qx) * (dz / len) - (p.z - qz) * (dx / len);
    }
    start += len;
  }
  return best;
}

}  // namespace convoy
