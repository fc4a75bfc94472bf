#pragma once
// The vehicle step: every shown vehicle moves from its controls once a frame, before contacts, so a
// finish volume sees the vehicle where it drove to in the same frame. A vehicle whose rigid body is
// kinematic stays where it is; one that would run into a solid collider stops short of it (one that
// is already inside a solid may drive out).
//
// The controls are the keyboard's (or a scenario's `hold`), shared by every vehicle, and each
// vehicle's own on-screen buttons while they are held down.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/handle.h"
#include "core/math.h"
#include "physics/overlap.h"

namespace convoy {

class Part;
class Collider;
class GameObject;
class Vehicle;

enum class DriveControl : uint8_t { kSteerLeft, kSteerRight, kAccelerate, kBrake, kCount };
// "left", "right", "accelerate", "brake": the names scenarios and recordings use.
const char* control_name(DriveControl control);
std::optional<DriveControl> control_by_name(std::string_view name);

class Vehicles {
 public:
  // Vehicles and colliders are noted as they are added; weak handles, so a destroyed one drops out.
  void on_part_added(Part& part);
  // Room for that many more colliders (a scene about to be built).
  void reserve(std::size_t colliders);
  void step(float dt);

  void set_held(DriveControl control, bool held) { held_[static_cast<std::size_t>(control)] = held; }
  bool held(DriveControl control) const { return held_[static_cast<std::size_t>(control)]; }
  void release_all() { held_.fill(false); }

 private:
  void drive(Vehicle& vehicle, float dt);
  // Whether the move from the old placement put one of the vehicle's solid colliders into another.
  bool blocked(Vehicle& vehicle, Vec3 old_position, Quat old_rotation);
  void collect_own(const GameObject& object);

  std::vector<Ref<Vehicle>> vehicles_;
  std::vector<Ref<Collider>> colliders_;
  // Reused by `blocked`, so a frame allocates nothing once they have room.
  std::vector<const Collider*> own_;
  std::vector<ShapeInWorld> own_shapes_;
  std::vector<ShapeInWorld> old_shapes_;
  std::array<bool, static_cast<std::size_t>(DriveControl::kCount)> held_{};
};

}  // namespace convoy
