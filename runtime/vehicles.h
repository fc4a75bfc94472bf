#pragma once
// The vehicle step: once a frame, before the dynamics step, every shown vehicle takes what its
// controls ask for (steering, gas, brake) from the keyboard's (or a scenario's `hold`), shared by every
// vehicle, and from its own on-screen buttons while they are held down. The dynamics world
// (dynamics/vehicle_rig.h) eases towards them and drives; a vehicle whose rigid body is kinematic asks
// for nothing.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/handle.h"

namespace convoy {

class Part;
class Vehicle;

enum class DriveControl : uint8_t { kSteerLeft, kSteerRight, kAccelerate, kBrake, kCount };
// "left", "right", "accelerate", "brake": the names scenarios and recordings use.
const char* control_name(DriveControl control);
std::optional<DriveControl> control_by_name(std::string_view name);

class Vehicles {
 public:
  // Vehicles are noted as they are added; weak handles, so a destroyed one drops out.
  void on_part_added(Part& part);
  void step(float dt);

  void set_held(DriveControl control, bool held) { held_[static_cast<std::size_t>(control)] = held; }
  bool held(DriveControl control) const { return held_[static_cast<std::size_t>(control)]; }
  void release_all() { held_.fill(false); }

 private:
  void ask(Vehicle& vehicle);

  std::vector<Ref<Vehicle>> vehicles_;
  std::array<bool, static_cast<std::size_t>(DriveControl::kCount)> held_{};
};

}  // namespace convoy
