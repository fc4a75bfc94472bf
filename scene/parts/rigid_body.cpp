/*
 * Lets scene files set whether a rigid body is kinematic.
 */
#include "scene/parts/rigid_body.h"

#include "scene/registry.h"

namespace convoy {

void RigidBody::describe(ClassBuilder<RigidBody>& c) { c.field("kinematic", &RigidBody::kinematic); }

}  // namespace convoy
