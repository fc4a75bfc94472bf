/*
 * Picks the frame's viewpoint in order: the engine's current camera part, else a chase view of the
 * object tagged Player, else the default view without ground.
 */
#include "window/camera.h"

#include <cmath>

#include "runtime/engine.h"

namespace convoy {

namespace {
constexpr float kBehind = 11.0f;
constexpr float kAbove = 5.0f;
constexpr float kLookAbove = 1.0f;
}  // namespace

CameraView chase_camera(Vec3 position, Quat rotation) {
  Vec3 heading = rotation * kForward;
  heading.y = 0.0f;
  const float len = std::sqrt(heading.x * heading.x + heading.z * heading.z);
  // Facing straight up or down leaves almost no horizontal length, so kForward stands in rather
  // than dividing by nearly zero.
  heading = len > 1e-4f ? heading / len : kForward;
  CameraView v;
  // For an object at the origin facing kForward: 11 back, 5 up, aimed 1 above it.
  v.eye = position - heading * kBehind + kUp * kAbove;
  v.target = position + kUp * kLookAbove;
  v.ground = true;
  return v;
}

CameraView current_camera(const Engine& engine) {
  // A shown camera part (a cut-scene's, a camera path's) is the view; else the chase camera.
  if (const Camera* cam = engine.current_camera()) {
    Vec3 p;
    Quat r;
    cam->game_object().world_pose(p, r);
    CameraView v;
    v.eye = p;
    v.target = p + r * kForward;
    v.fov_degrees = cam->field_of_view;
    v.ground = true;
    return v;
  }
  if (const GameObject* player = engine.find_with_tag("Player")) {
    Vec3 p;
    Quat r;
    player->world_pose(p, r);
    return chase_camera(p, r);
  }
  return CameraView{};
}

}  // namespace convoy
