#pragma once
// The keyboard's driving keys: arrow keys and WASD hold the vehicle's controls. Key codes are GLFW's,
// kept as plain numbers so tests drive the mapping without a window.

#include <optional>

#include "runtime/vehicles.h"

namespace convoy {

std::optional<DriveControl> control_for_key(int glfw_key);
// A key went down or up; returns whether it was a driving key.
bool apply_drive_key(Vehicles& vehicles, int glfw_key, bool down);

}  // namespace convoy
