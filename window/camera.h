#pragma once
// Where the world is seen from. The seam for the engine's current camera: until scenes carry camera
// parts, and whenever none is shown, a chase camera sits behind and above the object tagged "Player".

#include "core/math.h"

namespace convoy {

class Engine;

struct CameraView {
  Vec3 eye{0.0f, 6.0f, -12.0f};
  Vec3 target{0.0f};
  float fov_degrees = 60.0f;
};

// The view for this frame. A camera part (when scenes have them) will be read here first.
CameraView current_camera(const Engine& engine);
// Behind the object along its heading, level with the ground whatever the object's pitch.
CameraView chase_camera(Vec3 position, Quat rotation);

}  // namespace convoy
