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
  c.field("steerLeft", &Vehicle::steer_left).field("steerRight", &Vehicle::steer_right);
  c.field("accelerate", &Vehicle::accelerate).field("brake", &Vehicle::brake);
  c.check([](Vehicle& v, FieldContext& ctx) {
    struct Value {
      const char* field;
      float value;
    };
    const Value values[] = {{"maxSpeed", v.max_speed},
                            {"reverseSpeed", v.reverse_speed},
                            {"acceleration", v.acceleration},
                            {"braking", v.braking},
                            {"turnRate", v.turn_rate}};
    // A vehicle with no top speed or no acceleration can never reach a finish: a content mistake.
    for (const Value& x : values)
      if (!std::isfinite(x.value) || x.value < 0.0f)
        ctx.fail_at(x.field, fmt::format("{} must be finite and not negative", x.value));
    if (v.max_speed <= 0.0f) ctx.fail_at("maxSpeed", "a vehicle needs a top speed above 0");
    if (v.acceleration <= 0.0f) ctx.fail_at("acceleration", "a vehicle needs an acceleration above 0");
  });
}

}  // namespace convoy
