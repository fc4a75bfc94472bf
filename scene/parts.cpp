/*
 * Keeps a slider's value within its bounds, counts sound starts and stores animator flags by name.
 */
#include "scene/parts.h"

#include <algorithm>
#include <cmath>

namespace convoy {

void Slider::set_min(float v) {
  min_ = v;
  // The bound set last wins: on a range of 0 to 1, set_min(5) gives 5 to 5, and the value follows
  // to 5.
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

void SoundSource::play() {
  // A disabled source does not play.
  if (!enabled) return;
  playing = true;
  ++play_count;
}

void Animator::set_bool(const std::string& name, bool value) {
  for (auto& [k, v] : params_) {
    if (k == name) {
      v = value;
      return;
    }
  }
  params_.emplace_back(name, value);
}

bool Animator::get_bool(const std::string& name) const {
  for (const auto& [k, v] : params_)
    if (k == name) return v;
  return false;
}

}  // namespace convoy
