/*
 * Gathers frame intervals into blocks of kWindow and, when a block is full, takes its median and
 * lowers the caller's detail by at most one step; the count then restarts, so blocks never
 * overlap.
 */
#include "window/detail_governor.h"

#include <algorithm>

namespace convoy {

bool DetailGovernor::heard(double interval, WorldDraw::Detail& detail) {
  // The negated comparison also turns away NaN, which would upset the ordering nth_element needs.
  if (!(interval >= 0.0) || interval > kPause) return false;
  intervals_[static_cast<std::size_t>(count_++)] = interval;
  if (count_ < kWindow) return false;
  count_ = 0;
  std::array<double, kWindow> sorted = intervals_;
  std::nth_element(sorted.begin(), sorted.begin() + kWindow / 2, sorted.end());
  const double median = sorted[kWindow / 2];
  if (median <= kSlowFrame) return false;
  const bool reduced = detail.scale <= WorldDraw::kLowDetail.scale;
  if (median > kVerySlowFrame && !reduced) {
    detail = WorldDraw::kLowDetail;
  } else if (detail.shadows) {
    detail.shadows = false;
  } else if (detail.particles) {
    detail.particles = false;
  } else if (!reduced) {
    detail = WorldDraw::kLowDetail;
  } else {
    return false;
  }
  return true;
}

}  // namespace convoy
