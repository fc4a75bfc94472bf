#pragma once
// A drivable vehicle: its handling, read from the scene file, what its controls ask of it, and the
// state of its wheels while driven. The dynamics world (dynamics/vehicle_rig.h) drives it as a raycast
// vehicle on its object's rigid body; the engine's vehicle step (runtime/vehicles.h) feeds it the
// controls.

#include <array>
#include <cstdint>

#include "core/handle.h"
#include "core/math.h"
#include "scene/part.h"

namespace convoy {

template <class T>
class ClassBuilder;
class Button;

// One wheel as drawing sees it after the last dynamics step.
struct WheelState {
  Vec3 position{0.0f};                    // world, the wheel's middle
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // world: the chassis', turned by `steer`, then by `spin`
  float steer = 0.0f;                     // degrees, positive to the right
  float spin = 0.0f;                      // degrees rolled, in [0, 360)
  float travel = 0.0f;                    // metres the suspension is compressed from its rest length
  bool grounded = false;
};

// Speeds in metres per second, acceleration and braking in metres per second squared (the engine's
// pull and the brakes' hold whatever the mass), lengths in metres, angles in degrees. The wheels sit
// at the corners of `wheelBase` by `track` around the object, at `wheelHeight` in its frame; a six-wheeled
// truck has a second rear axle `axleGap` ahead of the rear one. Suspension stiffness and damping are
// per unit of the vehicle's mass, so a heavier truck rides the same on the same settings.
class Vehicle : public Part {
 public:
  static void describe(ClassBuilder<Vehicle>& c);
  static constexpr const char* kTypeName = "Vehicle";
  static constexpr int32_t kMaxWheels = 6;
  // On its roof or side this long, it is stuck: the engine no longer pulls until a script places it.
  static constexpr float kFlippedAfter = 2.0f;

  float max_speed = 12.0f;
  float reverse_speed = 4.0f;
  float acceleration = 5.0f;  // at a standstill; it falls off towards the top speed
  float braking = 12.0f;
  float turn_rate = 70.0f;      // how fast the front wheels turn towards the lock, degrees a second
  float steer_angle = 32.0f;    // the lock at a standstill
  float steer_falloff = 14.0f;  // the speed at which the lock has narrowed to half
  int32_t wheel_count = 4;      // 4, or 6 for the heavy trucks
  float wheel_radius = 0.45f;
  float wheel_base = 2.8f;
  float track = 1.8f;
  float wheel_height = -0.35f;
  float axle_gap = 1.3f;
  float suspension_rest = 0.45f;
  float suspension_stiffness = 40.0f;
  float suspension_damping = 4.0f;
  float suspension_travel = 0.3f;
  float tyre_friction = 1.6f;
  float roll_influence = 0.15f;  // 0: the tyres' side pull goes through the centre of mass; 1: full

  // The scene's on-screen controls; each drives while held down.
  Ref<Button> steer_left, steer_right, accelerate, brake;

  // What the controls ask for this frame (the vehicle step writes them): steering -1 (left) to 1, gas
  // and brake 0 or 1. The dynamics world eases towards them.
  float want_steer = 0.0f, want_gas = 0.0f, want_brake = 0.0f;

  // After each dynamics step.
  float speed = 0.0f;                    // along the object's forward axis; negative when reversing
  float steer = 0.0f;                    // the front wheels' angle now, degrees
  float gas = 0.0f, brake_force = 0.0f;  // eased controls, 0 to 1
  bool reversing = false;
  float upside_down_for = 0.0f;  // seconds on its roof or side, 0 while upright
  bool flipped() const { return upside_down_for >= kFlippedAfter; }
  // Set by the flip-back button's script: whatever it was placed at, the next step puts the vehicle on
  // its wheels (as it does for one placed while flipped), then clears it.
  bool flip_back = false;
  std::array<WheelState, kMaxWheels> wheels{};
};

}  // namespace convoy
