// The world's detail follows how fast frames come: a device that holds its frame rate keeps all of
// it, whatever pauses and hitches come by; a slow one loses it a step at a time, a very slow one at once.

#ifdef CONVOY_WINDOW

#include <gtest/gtest.h>

#include <vector>

#include "window/detail_governor.h"

namespace convoy {
namespace {

struct Lowered {
  std::vector<WorldDraw::Detail> steps;  // each lowering, in order
  WorldDraw::Detail last;
};

Lowered run(const std::vector<double>& intervals) {
  DetailGovernor g;
  Lowered r;
  for (double i : intervals)
    if (g.heard(i, r.last)) r.steps.push_back(r.last);
  return r;
}

std::vector<double> frames(int n, double interval) {
  return std::vector<double>(static_cast<std::size_t>(n), interval);
}

TEST(DetailGovernor, AFastDeviceKeepsItAllThroughPausesAndHitches) {
  std::vector<double> t = frames(600, 1.0 / 60.0);
  t[100] = 30.0;                                          // the tab was hidden for half a minute
  for (std::size_t i = 200; i < 600; i += 7) t[i] = 0.2;  // a level loading, a collection
  t[300] = -1.0;                                          // a clock that stepped back
  const Lowered r = run(t);
  EXPECT_TRUE(r.steps.empty());
  EXPECT_TRUE(r.last.shadows && r.last.particles && r.last.scale == 1.0f);
}

TEST(DetailGovernor, ASlowDeviceLosesDetailAStepASecond) {
  const Lowered r = run(frames(60 * 6, 1.0 / 35.0));
  ASSERT_EQ(r.steps.size(), 3u) << "shadows, particles, half resolution, then nothing more to give";
  EXPECT_FALSE(r.steps[0].shadows);
  EXPECT_TRUE(r.steps[0].particles);
  EXPECT_FALSE(r.steps[1].particles);
  EXPECT_EQ(r.steps[1].scale, 1.0f);
  EXPECT_EQ(r.steps[2].scale, WorldDraw::kLowDetail.scale);
  EXPECT_EQ(r.steps[2].plants, WorldDraw::kLowDetail.plants);
}

TEST(DetailGovernor, AVerySlowDeviceLosesItAllAtOnce) {
  const Lowered r = run(frames(60 * 3, 1.0 / 10.0));
  ASSERT_EQ(r.steps.size(), 1u);
  EXPECT_FALSE(r.steps[0].shadows || r.steps[0].particles);
  EXPECT_EQ(r.steps[0].scale, WorldDraw::kLowDetail.scale);
}

}  // namespace
}  // namespace convoy

#endif  // CONVOY_WINDOW
