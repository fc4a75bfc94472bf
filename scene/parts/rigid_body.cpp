/*
 * Registers a rigid body's scene fields and checks the values once they are read. The five plain
 * numbers share one test for finite and not negative, and tighter limits follow for those that
 * need them. Each error names the field as the scene file spells it.
 */
#include "scene/parts/rigid_body.h"

#include <cmath>

#include <fmt/format.h>

#include "scene/registry.h"

namespace convoy {

void RigidBody::describe(ClassBuilder<RigidBody>& c) {
  c.field("kinematic", &RigidBody::kinematic)
      .field("mass", &RigidBody::mass)
      .field("friction", &RigidBody::friction)
      .field("restitution", &RigidBody::restitution)
      .field("linearDamping", &RigidBody::linear_damping)
      .field("angularDamping", &RigidBody::angular_damping)
      .field("centerOfMass", &RigidBody::center_of_mass)
      .field("standOnGround", &RigidBody::stand_on_ground);
  c.check([](RigidBody& b, FieldContext& ctx) {
    struct Value {
      const char* field;
      float value;
    };
    const Value values[] = {{"mass", b.mass},
                            {"friction", b.friction},
                            {"restitution", b.restitution},
                            {"linearDamping", b.linear_damping},
                            {"angularDamping", b.angular_damping}};
    // The isfinite test is needed beside the comparison: NaN < 0 is false, so NaN would otherwise
    // pass.
    for (const Value& v : values)
      if (!std::isfinite(v.value) || v.value < 0.0f)
        ctx.fail_at(v.field, fmt::format("must be finite and not negative, found {}", v.value));
    // Negative masses are covered by the loop, so what this adds is the refusal of exactly 0.
    if (b.mass <= 0.0f) ctx.fail_at("mass", "a body needs a mass above 0");
    if (b.restitution > 1.0f) ctx.fail_at("restitution", fmt::format("at most 1, found {}", b.restitution));
    // One error serves both dampings; when both are above 1, the linear one is named.
    if (b.linear_damping > 1.0f || b.angular_damping > 1.0f)
      ctx.fail_at(b.linear_damping > 1.0f ? "linearDamping" : "angularDamping", "at most 1");
    const Vec3 m = b.center_of_mass;
    if (!std::isfinite(m.x) || !std::isfinite(m.y) || !std::isfinite(m.z))
      ctx.fail_at("centerOfMass", "is not finite");
  });
}

}  // namespace convoy
