#pragma once
// A `Vehicle` as a raycast vehicle on its object's rigid body: each wheel a ray with a spring, the
// tyres' grip from the ground under each wheel (a terrain patch of mud or ice holds less), the engine's
// pull falling off towards the top speed, the brakes, steering that narrows with speed, and reverse
// when the brake is held at a standstill. The controls are eased in each step, as thumbs press pedals.

#include <memory>

#include "core/math.h"

class btDynamicsWorld;
class btRaycastVehicle;
class btRigidBody;

namespace convoy {

class Grounds;
class GroundRays;
class Vehicle;

class VehicleRig {
 public:
  // `com` is where the centre of mass sits in the object's frame: the wheels hang from the object.
  VehicleRig(btDynamicsWorld& world, btRigidBody& chassis, Vehicle& vehicle, Vec3 com);
  ~VehicleRig();
  VehicleRig(const VehicleRig&) = delete;
  VehicleRig& operator=(const VehicleRig&) = delete;

  // In the world while the chassis is dynamic; a frozen vehicle's wheels do nothing.
  void set_active(bool active);
  bool active() const { return active_; }
  // Before a step: the eased controls become engine force, brakes and steering.
  void drive(Vehicle& vehicle, Grounds& grounds, float mass, float dt);
  // After a step: speed, wheel poses and the time spent on roof or side, for scripts and drawing.
  void read_back(Vehicle& vehicle, float dt);
  // A placement by a script: the wheels start again from their rest length.
  void reset();
  // What each wheel stood on after the last step (a body of the world, or nothing).
  const void* ground_under(int wheel) const;
  int wheel_count() const;

 private:
  btDynamicsWorld& world_;
  std::unique_ptr<GroundRays> raycaster_;
  std::unique_ptr<btRaycastVehicle> vehicle_;
  float tyre_friction_ = 1.0f;
  bool active_ = false;
};

}  // namespace convoy
