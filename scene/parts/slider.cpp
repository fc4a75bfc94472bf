#include "scene/parts/slider.h"

#include <algorithm>
#include <cmath>

#include "scene/registry.h"

namespace convoy {

void Slider::describe(ClassBuilder<Slider>& c) {
  // The three are read as written and checked together, so the order of the keys in a file does not
  // matter and a range that is upside down is an error rather than quietly turned around.
  c.field("min", &Slider::min_).field("max", &Slider::max_).field("value", &Slider::value_);
  c.check([](Slider& s, FieldContext& ctx) {
    if (s.max_ < s.min_) ctx.fail_at("max", "max is below min");
    s.set_value(s.value_);
  });
}

void Slider::set_min(float v) {
  min_ = v;
  if (max_ < min_) max_ = min_;
  set_value(value_);
}

void Slider::set_max(float v) {
  max_ = v;
  if (min_ > max_) min_ = max_;
  set_value(value_);
}

void Slider::set_value(float v) {
  if (std::isnan(v)) v = min_;
  value_ = std::clamp(v, min_, max_);
}

}  // namespace convoy
