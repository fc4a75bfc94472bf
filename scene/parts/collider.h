#pragma once
// A box or sphere volume that reports contacts.

#include <cstdint>

#include "core/math.h"
#include "scene/part.h"

namespace convoy {

template <class T>
class ClassBuilder;

// A box or sphere volume; triggers report enters without pushing.
class Collider : public Part {
 public:
  static void describe(ClassBuilder<Collider>& c);
  static constexpr const char* kTypeName = "Collider";
  enum class Shape : uint8_t { kBox, kSphere };
  Shape shape = Shape::kBox;
  Vec3 center{0.0f};
  Vec3 size{1.0f};      // box: full extents along the object's axes
  float radius = 0.5f;  // sphere
  bool trigger = false;
  bool enabled = true;

  uint32_t uid() const { return uid_; }

 private:
  friend class ContactWorld;
  uint32_t uid_ = 0;          // never reused, so a pair of uids names one pair for its whole life
  uint32_t world_index_ = 0;  // place in the contact world's collider table
};

}  // namespace convoy
