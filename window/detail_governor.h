#pragma once
// How much of the world a device can draw, from how fast its frames come: a second of frames whose
// median is slower than 55 a second costs the world a step of detail (shadows, then particles, then
// half resolution), a second slower than 20 a second all of it at once. The median, not the mean, so
// one long frame (a level loading, a garbage collection) is not a slow device; and a gap longer than
// a quarter second is a pause (a hidden tab, a debugger), not a frame. Detail is never raised again
// in a session: a device that was slow once would flicker between the two.

#include <array>

#include "window/world_draw.h"

namespace convoy {

class DetailGovernor {
 public:
  static constexpr int kWindow = 60;                    // frames judged together
  static constexpr double kSlowFrame = 1.0 / 55.0;      // a step of detail
  static constexpr double kVerySlowFrame = 1.0 / 20.0;  // all of it
  static constexpr double kPause = 0.25;

  // Hears the time since the last frame; returns true when it lowered `detail`.
  bool heard(double interval, WorldDraw::Detail& detail);

 private:
  std::array<double, kWindow> intervals_{};
  int count_ = 0;
};

}  // namespace convoy
