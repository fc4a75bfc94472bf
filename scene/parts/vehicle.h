#pragma once
// A drivable vehicle: its handling, read from the scene file, and its state while driven. The engine's
// vehicle step (runtime/vehicles.h) moves it.

#include "core/handle.h"
#include "scene/part.h"

namespace convoy {

template <class T>
class ClassBuilder;
class Button;

// Moves its object from throttle, brake and steering. Speeds in metres per second, acceleration and
// braking in metres per second squared, the turn rate in degrees per second at full lock.
class Vehicle : public Part {
 public:
  static void describe(ClassBuilder<Vehicle>& c);
  static constexpr const char* kTypeName = "Vehicle";
  float max_speed = 12.0f;
  float reverse_speed = 4.0f;
  float acceleration = 5.0f;
  float braking = 12.0f;
  float turn_rate = 70.0f;
  // The scene's on-screen controls; each drives while held down.
  Ref<Button> steer_left, steer_right, accelerate, brake;

  float speed = 0.0f;  // along the object's forward axis; negative when reversing
};

}  // namespace convoy
