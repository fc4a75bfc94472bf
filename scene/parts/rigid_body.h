#pragma once
// A rigid body: the physics body of an object and its descendants' colliders.

#include "scene/part.h"

namespace convoy {

template <class T>
class ClassBuilder;

// Physics body: frozen in place while kinematic.
class RigidBody : public Part {
 public:
  static void describe(ClassBuilder<RigidBody>& c);
  static constexpr const char* kTypeName = "RigidBody";
  bool kinematic = false;
};

}  // namespace convoy
