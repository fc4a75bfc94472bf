#pragma once
// Where the world is seen from: the engine's current camera, and whenever none is shown a chase
// camera behind and above the object tagged "Player".

#include "core/math.h"

namespace convoy {

class Engine;

struct CameraView {
  // With nothing to follow (the menus) the view is level, above the sky's horizon, with no ground.
  Vec3 eye{0.0f, 2.0f, -12.0f};
  Vec3 target{0.0f, 2.0f, 0.0f};
  float fov_degrees = 60.0f;
  bool ground = false;
};

// The view for this frame: the current camera part's placement and field of view, else the chase.
CameraView current_camera(const Engine& engine);
// Behind the object along its heading, level with the ground whatever the object's pitch.
CameraView chase_camera(Vec3 position, Quat rotation);

// The chase camera as a player feels it: its heading lags the vehicle's and swings round after it in
// a turn, it pulls back and up as the speed grows (and widens its view a little), and it settles
// instead of jumping. A jump of the vehicle (a respawn, a new level) snaps it into place.
class ChaseCamera {
 public:
  CameraView follow(Vec3 position, Quat rotation, float speed, float dt);
  void reset() { placed_ = false; }

 private:
  bool placed_ = false;
  Vec3 heading_{0.0f, 0.0f, 1.0f};
  Vec3 eye_{0.0f};
  Vec3 last_{0.0f};
  float pull_ = 0.0f;  // metres pulled back for speed, eased
};

// As current_camera, with the chase camera easing along by `dt` seconds.
CameraView current_camera(const Engine& engine, ChaseCamera& chase, float dt);

}  // namespace convoy
