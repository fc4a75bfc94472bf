#include "dynamics/vehicle_rig.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <BulletDynamics/Dynamics/btDynamicsWorld.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "dynamics/bullet_math.h"
#include "dynamics/grounds.h"
#include "scene/parts/vehicle.h"

namespace convoy {

namespace {

constexpr float kDegrees = 57.2957795f;
// From nothing to the full pedal (and back) in about a tenth of a second.
constexpr float kPedalRate = 8.0f;
// Below this speed the brake pedal backs the vehicle up rather than braking it.
constexpr float kStandstill = 0.5f;

}  // namespace

// The wheels' rays, which pass through the vehicle's own body (they start inside it) and stop at the
// first other body they meet.
class GroundRays : public btVehicleRaycaster {
 public:
  GroundRays(btDynamicsWorld& world, const btCollisionObject& self, std::size_t wheels)
      : world_(world), self_(self), hits_(wheels, nullptr) {}
  const void* hit(int wheel) const { return hits_[static_cast<std::size_t>(wheel)]; }
  void forget() {
    calls_ = 0;
    std::fill(hits_.begin(), hits_.end(), nullptr);
  }
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    struct Nearest : btCollisionWorld::ClosestRayResultCallback {
      Nearest(const btVector3& a, const btVector3& b, const btCollisionObject& s)
          : ClosestRayResultCallback(a, b), self(&s) {}
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != self && ClosestRayResultCallback::needsCollision(proxy);
      }
      const btCollisionObject* self;
    } nearest(from, to, self_);
    world_.rayTest(from, to, nearest);
    const btRigidBody* body = nearest.hasHit() ? btRigidBody::upcast(nearest.m_collisionObject) : nullptr;
    // The library keeps no note of what a wheel stands on (it puts a fixed body of its own there); the
    // wheels cast in order, once each a step, so the n-th cast is the n-th wheel's.
    const std::size_t wheel = calls_++ % hits_.size();
    hits_[wheel] = body && body->hasContactResponse() ? body : nullptr;
    if (!hits_[wheel]) return nullptr;
    result.m_hitPointInWorld = nearest.m_hitPointWorld;
    result.m_hitNormalInWorld = nearest.m_hitNormalWorld.normalized();
    result.m_distFraction = nearest.m_closestHitFraction;
    return const_cast<btRigidBody*>(body);
  }

 private:
  btDynamicsWorld& world_;
  const btCollisionObject& self_;
  std::vector<const btRigidBody*> hits_;
  std::size_t calls_ = 0;
};

namespace {

float approach(float value, float target, float step) {
  return value < target ? std::min(value + step, target) : std::max(value - step, target);
}

}  // namespace

VehicleRig::VehicleRig(btDynamicsWorld& world, btRigidBody& chassis, Vehicle& v, Vec3 com)
    : world_(world), tyre_friction_(v.tyre_friction) {
  raycaster_ =
      std::make_unique<GroundRays>(world, chassis, static_cast<std::size_t>(v.wheel_count == 6 ? 6 : 4));
  btRaycastVehicle::btVehicleTuning tuning;
  tuning.m_suspensionStiffness = v.suspension_stiffness;
  tuning.m_suspensionCompression = v.suspension_damping;
  tuning.m_suspensionDamping = v.suspension_damping * 1.3f;  // the rebound a little firmer
  tuning.m_maxSuspensionTravelCm = v.suspension_travel * 100.0f;
  tuning.m_frictionSlip = v.tyre_friction;
  vehicle_ = std::make_unique<btRaycastVehicle>(tuning, &chassis, raycaster_.get());
  vehicle_->setCoordinateSystem(0, 1, 2);  // x right, y up, z forward, as the engine's frame
  const btVector3 down(0, -1, 0), axle(-1, 0, 0);
  const float half_track = 0.5f * v.track, half_base = 0.5f * v.wheel_base;
  // Front pair steers; then the rear pair, and a six-wheeler's second rear pair ahead of it.
  float axles[3] = {half_base, -half_base, -half_base + v.axle_gap};
  const int pairs = v.wheel_count == 6 ? 3 : 2;
  for (int a = 0; a < pairs; ++a)
    for (float side : {-half_track, half_track}) {
      const Vec3 at = Vec3(side, v.wheel_height, axles[a]) - com;
      btWheelInfo& w =
          vehicle_->addWheel(to_bt(at), down, axle, v.suspension_rest, v.wheel_radius, tuning, a == 0);
      w.m_rollInfluence = v.roll_influence;
      // Bullet's own limit on the spring force, raised so that a heavy truck is held up at all.
      w.m_maxSuspensionForce = 1e9f;
    }
  chassis.setActivationState(DISABLE_DEACTIVATION);
}

VehicleRig::~VehicleRig() { set_active(false); }

void VehicleRig::set_active(bool active) {
  if (active == active_) return;
  active_ = active;
  raycaster_->forget();
  if (active)
    world_.addAction(vehicle_.get());
  else
    world_.removeAction(vehicle_.get());
}

void VehicleRig::reset() {
  vehicle_->resetSuspension();
  raycaster_->forget();
  for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
    btWheelInfo& w = vehicle_->getWheelInfo(i);
    w.m_deltaRotation = 0;
    w.m_engineForce = 0;
    w.m_brake = 0;
  }
}

const void* VehicleRig::ground_under(int wheel) const { return raycaster_->hit(wheel); }

int VehicleRig::wheel_count() const { return vehicle_->getNumWheels(); }

void VehicleRig::drive(Vehicle& v, Grounds& grounds, float mass, float dt) {
  const float speed = vehicle_->getCurrentSpeedKmHour() / 3.6f;
  const bool flipped = v.upside_down_for >= Vehicle::kFlippedAfter;
  v.gas = approach(v.gas, flipped ? 0.0f : v.want_gas, kPedalRate * dt);
  v.brake_force = approach(v.brake_force, flipped ? 0.0f : v.want_brake, kPedalRate * dt);
  // Full pull up to nine tenths of the top speed, then less and less, none at the top speed itself.
  const auto pull = [&](float top, float s) { return std::clamp((top - s) / (0.1f * top), 0.0f, 1.0f); };
  float force = 0.0f, brake = 0.0f;
  const float full_brake = mass * v.braking * dt;  // an impulse a step, over all the wheels
  if (v.gas > 0.0f && v.brake_force == 0.0f) {
    if (speed < -kStandstill)
      brake = full_brake * v.gas;
    else
      force = mass * v.acceleration * v.gas * pull(v.max_speed, speed);
  } else if (v.brake_force > 0.0f && v.gas == 0.0f) {
    if (speed > kStandstill)
      brake = full_brake * v.brake_force;
    else if (v.reverse_speed > 0.0f)
      force = -mass * v.acceleration * v.brake_force * pull(v.reverse_speed, -speed);
  } else if (v.gas > 0.0f) {
    brake = full_brake * std::max(v.gas, v.brake_force);
  } else {
    brake = 0.15f * full_brake;  // rolling to a stop
  }
  v.reversing = force < 0.0f;

  // The lock narrows with speed; the wheels turn towards it at the turn rate.
  const float lock = v.steer_angle / (1.0f + std::fabs(speed) / std::max(v.steer_falloff, 1e-3f));
  v.steer = approach(v.steer, std::clamp(v.want_steer, -1.0f, 1.0f) * lock, v.turn_rate * dt);
  const int n = vehicle_->getNumWheels();
  for (int i = 0; i < n; ++i) {
    btWheelInfo& w = vehicle_->getWheelInfo(i);
    // The grip of the ground under the wheel, on the tyre's own: ice holds a tenth of rock.
    const bool grounded = i < Vehicle::kMaxWheels && v.wheels[static_cast<std::size_t>(i)].grounded;
    const btVector3& at = w.m_raycastInfo.m_contactPointWS;
    w.m_frictionSlip = tyre_friction_ * (grounded ? grounds.friction(at.x(), at.z(), 1.0f) : 1.0f);
    // The library limits a wheel's pull by its grip only while it also pulls sideways: a straight
    // launch on ice would hold like rock. So the pull and the brake are held to the grip here.
    const float grip = grounded ? w.m_frictionSlip * w.m_wheelsSuspensionForce : 0.0f;
    vehicle_->applyEngineForce(std::clamp(force / static_cast<float>(n), -grip, grip),
                               i);  // every wheel driven
    vehicle_->setBrake(std::min(brake / static_cast<float>(n), grip * dt), i);
    if (w.m_bIsFrontWheel) vehicle_->setSteeringValue(v.steer / kDegrees, i);
  }
}

void VehicleRig::read_back(Vehicle& v, float dt) {
  v.speed = vehicle_->getCurrentSpeedKmHour() / 3.6f;
  const btTransform& chassis = vehicle_->getChassisWorldTransform();
  // On its roof or side: the chassis' up axis more than 60 degrees from the world's, and barely moving.
  const float up = chassis.getBasis().getColumn(1).y();
  const bool over = up < 0.5f && std::fabs(v.speed) < 2.0f;
  v.upside_down_for = over ? v.upside_down_for + dt : 0.0f;
  const int n = std::min(vehicle_->getNumWheels(), Vehicle::kMaxWheels);
  for (int i = 0; i < n; ++i) {
    WheelState& s = v.wheels[static_cast<std::size_t>(i)];
    const btWheelInfo& w = vehicle_->getWheelInfo(i);
    // Read before the wheel's transform is brought up to date, which forgets the contact.
    s.travel = w.m_suspensionRestLength1 - w.m_raycastInfo.m_suspensionLength;
    s.grounded = w.m_raycastInfo.m_isInContact;
    vehicle_->updateWheelTransform(i, true);
    const btTransform& t = w.m_worldTransform;
    s.position = from_bt(t.getOrigin());
    s.rotation = from_bt(t.getRotation());
    s.steer = w.m_steering * kDegrees;
    float spin = std::fmod(w.m_rotation * kDegrees, 360.0f);
    s.spin = spin < 0.0f ? spin + 360.0f : spin;
  }
}

}  // namespace convoy
