#pragma once
// A rigid body: the physics body of an object and its descendants' solid colliders (down to a
// descendant with a body of its own). The dynamics world (dynamics/dynamics_world.h) simulates it.

#include "core/math.h"
#include "scene/part.h"

namespace convoy {

template <class T>
class ClassBuilder;

// A kinematic body follows its object (scripts place it, and it pushes what it meets); a dynamic one
// falls, collides and rolls, and its object takes the simulated pose after each step. Mass in
// kilograms; friction and restitution as the physics library takes them (the pair's product is used);
// damping the share of velocity lost a second; the centre of mass in the object's frame.
class RigidBody : public Part {
 public:
  static void describe(ClassBuilder<RigidBody>& c);
  static constexpr const char* kTypeName = "RigidBody";
  bool kinematic = false;
  float mass = 100.0f;
  float friction = 0.6f;
  float restitution = 0.1f;
  float linear_damping = 0.0f;
  float angular_damping = 0.05f;
  Vec3 center_of_mass{0.0f};
  // A kinematic body that walks the ground (a policeman, a soldier): each step its object's origin is
  // set down on the ground under it, wherever its script moved it.
  bool stand_on_ground = false;
};

}  // namespace convoy
