/*
 * Ties the scene file's keys to the vehicle's settings and refuses values a vehicle cannot be
 * driven with. The scene builder fills the fields through these descriptions, then runs the check
 * on the finished part. A key missing from the file leaves the member's default in place, and the
 * check judges that default like a value that was read.
 */
#include "scene/parts/vehicle.h"

#include <cmath>

#include <fmt/format.h>

#include "scene/parts/button.h"
#include "scene/registry.h"

namespace convoy {

void Vehicle::describe(ClassBuilder<Vehicle>& c) {
  c.field("maxSpeed", &Vehicle::max_speed).field("reverseSpeed", &Vehicle::reverse_speed);
  c.field("acceleration", &Vehicle::acceleration).field("braking", &Vehicle::braking);
  c.field("turnRate", &Vehicle::turn_rate);
  c.field("steerAngle", &Vehicle::steer_angle).field("steerFalloff", &Vehicle::steer_falloff);
  c.field("wheels", &Vehicle::wheel_count).field("wheelRadius", &Vehicle::wheel_radius);
  c.field("wheelBase", &Vehicle::wheel_base).field("track", &Vehicle::track);
  c.field("wheelHeight", &Vehicle::wheel_height).field("axleGap", &Vehicle::axle_gap);
  c.field("suspensionRest", &Vehicle::suspension_rest)
      .field("suspensionStiffness", &Vehicle::suspension_stiffness);
  c.field("suspensionDamping", &Vehicle::suspension_damping)
      .field("suspensionTravel", &Vehicle::suspension_travel);
  c.field("tyreFriction", &Vehicle::tyre_friction).field("rollInfluence", &Vehicle::roll_influence);
  // A button may belong to an object further down the scene file, so the scene builder binds these
  // references only after it has made the parts of every object.
  c.field("steerLeft", &Vehicle::steer_left).field("steerRight", &Vehicle::steer_right);
  c.field("accelerate", &Vehicle::accelerate).field("brake", &Vehicle::brake);
  // Runs before the button references are bound, so it can judge the vehicle's own numbers but not
  // its controls.
  c.check([](Vehicle& v, FieldContext& ctx) {
    struct Value {
      const char* field;
      float value;
    };
    // The names repeat keys registered above, so renaming a key means changing it here too.
    const Value values[] = {{"maxSpeed", v.max_speed},
                            {"reverseSpeed", v.reverse_speed},
                            {"acceleration", v.acceleration},
                            {"braking", v.braking},
                            {"turnRate", v.turn_rate},
                            {"steerAngle", v.steer_angle},
                            {"steerFalloff", v.steer_falloff},
                            {"wheelRadius", v.wheel_radius},
                            {"wheelBase", v.wheel_base},
                            {"track", v.track},
                            {"axleGap", v.axle_gap},
                            {"suspensionRest", v.suspension_rest},
                            {"suspensionStiffness", v.suspension_stiffness},
                            {"suspensionDamping", v.suspension_damping},
                            {"suspensionTravel", v.suspension_travel},
                            {"tyreFriction", v.tyre_friction},
                            {"rollInfluence", v.roll_influence}};
    // A vehicle with no top speed or no acceleration can never reach a finish: a content mistake.
    for (const Value& x : values)
      if (!std::isfinite(x.value) || x.value < 0.0f)
        ctx.fail_at(x.field, fmt::format("{} must be finite and not negative", x.value));
    // Kept out of the list because a negative height is normal: the default of -0.35 puts the
    // wheels below the object's origin.
    if (!std::isfinite(v.wheel_height)) ctx.fail_at("wheelHeight", "must be finite");
    // Zero passes the list's test, so the settings that must be above it are tested again from
    // here on. NaN would slip through `<= 0`, which is why the finite test is needed as well.
    if (v.max_speed <= 0.0f) ctx.fail_at("maxSpeed", "a vehicle needs a top speed above 0");
    if (v.acceleration <= 0.0f) ctx.fail_at("acceleration", "a vehicle needs an acceleration above 0");
    // Six is also kMaxWheels, the size of the `wheels` array, so an accepted count stays within
    // it.
    if (v.wheel_count != 4 && v.wheel_count != 6)
      ctx.fail_at("wheels", fmt::format("a vehicle has 4 or 6 wheels, found {}", v.wheel_count));
    for (const Value& x :
         {Value{"wheelRadius", v.wheel_radius}, Value{"wheelBase", v.wheel_base}, Value{"track", v.track},
          Value{"suspensionRest", v.suspension_rest}, Value{"suspensionStiffness", v.suspension_stiffness}})
      if (x.value <= 0.0f) ctx.fail_at(x.field, "must be above 0");
    // With the list's test this keeps the lock in [0, 80): 79.9 passes, 80 does not.
    if (v.steer_angle >= 80.0f)
      ctx.fail_at("steerAngle", fmt::format("must be below 80 degrees, found {}", v.steer_angle));
  });
}

}  // namespace convoy
