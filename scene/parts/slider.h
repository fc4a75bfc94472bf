#pragma once
// A slider with a value that always stays within its range.

#include "scene/part.h"

namespace convoy {

template <class T>
class ClassBuilder;

// A slider whose value always stays within [min, max].
class Slider : public Part {
 public:
  static void describe(ClassBuilder<Slider>& c);
  static constexpr const char* kTypeName = "Slider";
  float min() const { return min_; }
  float max() const { return max_; }
  float value() const { return value_; }
  void set_min(float v);
  void set_max(float v);
  void set_value(float v);

 private:
  float min_ = 0.0f;
  float max_ = 1.0f;
  float value_ = 0.0f;
};

}  // namespace convoy
