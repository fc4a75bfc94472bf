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

}  // namespace convoy
