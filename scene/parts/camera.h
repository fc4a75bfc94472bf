#pragma once
// A camera: a view from its object's placement. The runtime decides which camera is current.

#include <cstdint>

#include "scene/part.h"

namespace convoy {

template <class T>
class ClassBuilder;

// The current camera is the shown, enabled camera of highest priority (the first made among equals);
// with none, viewers follow the object tagged "Player" from behind.
class Camera : public Part {
 public:
  static void describe(ClassBuilder<Camera>& c);
  static constexpr const char* kTypeName = "Camera";
  int32_t priority = 0;
  float field_of_view = 60.0f;  // vertical, degrees
  bool enabled = true;
};

}  // namespace convoy
