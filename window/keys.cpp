/*
 * Translates GLFW key codes into driving controls and sets the matching control's held state on
 * the vehicles, ignoring keys without a mapping.
 */
#include "window/keys.h"

#include <GLFW/glfw3.h>

namespace convoy {

std::optional<DriveControl> control_for_key(int key) {
  switch (key) {
    case GLFW_KEY_LEFT:
    case GLFW_KEY_A:
      return DriveControl::kSteerLeft;
    case GLFW_KEY_RIGHT:
    case GLFW_KEY_D:
      return DriveControl::kSteerRight;
    case GLFW_KEY_UP:
    case GLFW_KEY_W:
      return DriveControl::kAccelerate;
    case GLFW_KEY_DOWN:
    case GLFW_KEY_S:
      return DriveControl::kBrake;
    default:
      return std::nullopt;
  }
}

// Keeps no count of twin keys, so Screen::on_key passes the pair's combined state as `down`.
bool apply_drive_key(Vehicles& vehicles, int key, bool down) {
  const auto control = control_for_key(key);
  if (!control) return false;
  vehicles.set_held(*control, down);
  return true;
}

}  // namespace convoy
