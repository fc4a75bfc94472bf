#include "window/camera.h"

#include <algorithm>
#include <cmath>

#include "runtime/engine.h"

namespace convoy {

namespace {
constexpr float kBehind = 11.0f;
constexpr float kAbove = 5.0f;
constexpr float kLookAbove = 1.0f;
// Per second: how fast the heading catches the vehicle's, the eye its place, the pull its speed.
constexpr float kHeadingRate = 3.0f;
constexpr float kEyeRate = 10.0f;
constexpr float kPullRate = 1.5f;
// Metres back per metre a second, up to a limit; the rise is a share of it.
constexpr float kPullPerSpeed = 0.3f;
constexpr float kMostPull = 7.0f;
constexpr float kRisePerPull = 0.35f;
constexpr float kWidenPerPull = 1.2f;  // degrees of view
constexpr float kSnap = 25.0f;         // metres the vehicle may move in a frame before it is a jump

Vec3 flat_heading(Quat rotation) {
  Vec3 heading = rotation * kForward;
  heading.y = 0.0f;
  const float len = std::sqrt(heading.x * heading.x + heading.z * heading.z);
  return len > 1e-4f ? heading / len : kForward;
}

float ease(float rate, float dt) { return 1.0f - std::exp(-rate * std::max(dt, 0.0f)); }

const GameObject* player_of(const Engine& engine) { return engine.find_with_tag("Player"); }

CameraView from_part(const Camera& cam) {
  Vec3 p;
  Quat r;
  cam.game_object().world_pose(p, r);
  CameraView v;
  v.eye = p;
  v.target = p + r * kForward;
  v.fov_degrees = cam.field_of_view;
  v.ground = true;
  return v;
}

}  // namespace

CameraView chase_camera(Vec3 position, Quat rotation) {
  const Vec3 heading = flat_heading(rotation);
  CameraView v;
  v.eye = position - heading * kBehind + kUp * kAbove;
  v.target = position + kUp * kLookAbove;
  v.ground = true;
  return v;
}

CameraView ChaseCamera::follow(Vec3 position, Quat rotation, float speed, float dt) {
  const Vec3 wanted = flat_heading(rotation);
  if (!placed_ || glm::distance(position, last_) > kSnap) {
    placed_ = true;
    heading_ = wanted;
    pull_ = 0.0f;
    eye_ = position - wanted * kBehind + kUp * kAbove;
  }
  last_ = position;
  // Turning the heading (not moving the eye straight across) swings the camera round the vehicle.
  const Vec3 h = glm::mix(heading_, wanted, ease(kHeadingRate, dt));
  heading_ = glm::length(h) > 1e-4f ? glm::normalize(h) : wanted;
  pull_ += (std::min(std::abs(speed) * kPullPerSpeed, kMostPull) - pull_) * ease(kPullRate, dt);
  const Vec3 place = position - heading_ * (kBehind + pull_) + kUp * (kAbove + pull_ * kRisePerPull);
  eye_ = glm::mix(eye_, place, ease(kEyeRate, dt));
  CameraView v;
  v.eye = eye_;
  v.target = position + kUp * kLookAbove;
  v.fov_degrees += pull_ * kWidenPerPull;
  v.ground = true;
  return v;
}

CameraView current_camera(const Engine& engine) {
  // A shown camera part (a cut-scene's, a camera path's) is the view; else the chase camera.
  if (const Camera* cam = engine.current_camera()) return from_part(*cam);
  if (const GameObject* player = player_of(engine)) {
    Vec3 p;
    Quat r;
    player->world_pose(p, r);
    return chase_camera(p, r);
  }
  return CameraView{};
}

CameraView current_camera(const Engine& engine, ChaseCamera& chase, float dt) {
  if (const Camera* cam = engine.current_camera()) {
    // Back from a cut-scene, the chase starts again behind the vehicle rather than flying there.
    chase.reset();
    return from_part(*cam);
  }
  const GameObject* player = player_of(engine);
  if (!player) {
    chase.reset();
    return CameraView{};
  }
  Vec3 p;
  Quat r;
  player->world_pose(p, r);
  const Vehicle* v = player->find<Vehicle>();
  return chase.follow(p, r, v ? v->speed : 0.0f, dt);
}

}  // namespace convoy
