// What the lit world looks like in real frames of `convoy play` under Xvfb: a sky that darkens
// towards the zenith, ground that is not one flat colour, the vehicle's shadow beside it (and none
// with --low-detail), its wheels, and the heads-up display stepping aside while a cut-scene's camera
// shows the level.

#ifdef CONVOY_WINDOW

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>

#include "tests/window/play_in_xvfb.h"
#include "tests/window/png.h"

namespace convoy {
namespace {

using namespace test;

int brightness(Rgb c) { return c.r + c.g + c.b; }

constexpr const char* kLevelStart = R"(set LevelSelected 1
set Car 1
load MyGaMe
frames 3
)";

class WorldFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_xvfb()) GTEST_SKIP() << "Xvfb or flock is not installed (scripts/setup installs them)";
  }
  // The last frame of `scenario`, which must hold every expectation.
  std::unique_ptr<Png> frame(const std::string& scenario, const std::string& options = "") {
    std::string err;
    const std::string name = "shot" + std::to_string(shots_++) + ".png";
    EXPECT_EQ(play_in_xvfb(dir_, scenario, dir_ / name, &err, options), 0) << err;
    auto png = std::make_unique<Png>(dir_ / name);
    EXPECT_TRUE(png->ok());
    return png;
  }
  TempDir dir_;
  int shots_ = 0;
};

// The mean brightness of a rectangle of the frame.
double mean_brightness(const Png& png, int x0, int y0, int x1, int y1) {
  double sum = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) sum += brightness(png.at(x, y));
  return sum / ((x1 - x0) * (y1 - y0));
}

// Between the timer and the coins, where no interface covers the sky; the horizon of the chase view
// lies near y 135.
TEST_F(WorldFrames, TheSkyDarkensFromTheHorizonUpToTheTop) {
  auto png = frame(kLevelStart);
  ASSERT_TRUE(png->ok());
  const int top = brightness(png->at(880, 2)), middle = brightness(png->at(880, 60)),
            low = brightness(png->at(880, 120));
  EXPECT_LT(top + 15, middle);
  EXPECT_LT(middle + 15, low);
}

// A row below the horizon, left of the vehicle and clear of the interface: one flat colour with only
// the fog's gradient would give a handful of colours.
TEST_F(WorldFrames, TheGroundIsNotOneColour) {
  auto png = frame(kLevelStart);
  ASSERT_TRUE(png->ok());
  std::set<std::tuple<int, int, int>> colours;
  for (int x = 0; x < 540; ++x) {
    const Rgb c = png->at(x, 300);
    colours.insert({c.r, c.g, c.b});
  }
  EXPECT_GT(colours.size(), 60u);
}

// The same frame with and without shadows: the sun throws the vehicle's shadow on the ground beside
// it (to its left in this level's light), while ground far from anything that stands is the same.
TEST_F(WorldFrames, TheVehicleCastsAShadowThatLowDetailLeavesOut) {
  auto lit = frame(kLevelStart);
  auto flat = frame(kLevelStart, "--low-detail");
  ASSERT_TRUE(lit->ok() && flat->ok());
  int darker = 0, region = 0;
  for (int y = 380; y < 470; y += 2)
    for (int x = 500; x < 680; x += 2) {
      ++region;
      if (brightness(lit->at(x, y)) < brightness(flat->at(x, y)) * 0.85) ++darker;
    }
  EXPECT_GT(darker, region / 5) << darker << " of " << region << " darker";
  // Beside the shadow, further left on the same rows: lit alike in both frames.
  EXPECT_NEAR(mean_brightness(*lit, 350, 440, 440, 470), mean_brightness(*flat, 350, 440, 440, 470), 6.0);
  // And in the one frame, the shadowed ground is darker than the sunlit ground beside it.
  EXPECT_LT(mean_brightness(*lit, 540, 430, 580, 450) + 30, mean_brightness(*lit, 380, 430, 440, 450));
}

// The tyres: near-black and grey, where the wheels stand under the vehicle's body; a box on the
// ground has none.
TEST_F(WorldFrames, TheVehicleStandsOnWheels) {
  auto png = frame(kLevelStart);
  ASSERT_TRUE(png->ok());
  int tyre = 0;
  for (int y = 400; y < 450; ++y)
    for (int x = 560; x < 720; ++x) {
      const Rgb c = png->at(x, y);
      if (std::max({c.r, c.g, c.b}) < 50 && std::abs(c.r - c.g) < 10 && std::abs(c.g - c.b) < 12) ++tyre;
    }
  EXPECT_GT(tyre, 400);
}

// Across the top of the frame, the brightest and the darkest pixel of a row: the sky alone varies
// little along it; the heads-up display's rectangles and text break it up.
int spread_along(const Png& png, int y) {
  int lo = 1 << 20, hi = 0;
  for (int x = 0; x < 1280; ++x) {
    lo = std::min(lo, brightness(png.at(x, y)));
    hi = std::max(hi, brightness(png.at(x, y)));
  }
  return hi - lo;
}

TEST_F(WorldFrames, TheHudStepsAsideWhileACutSceneCameraShowsTheLevel) {
  auto driving = frame(kLevelStart);
  auto cut = frame(R"(set LevelSelected 3
set Car 1
load MyGaMe
wait 3.5
expect camera Level3CutCam
frames 2
)");
  ASSERT_TRUE(driving->ok() && cut->ok());
  // The top bar stands below the banners' strip (rows 58 to 122).
  EXPECT_GT(spread_along(*driving, 88), 150) << "the level's own frame shows its display";
  for (int y : {30, 45, 60, 75}) EXPECT_LT(spread_along(*cut, y), 40) << "row " << y;
}

}  // namespace
}  // namespace convoy

#endif  // CONVOY_WINDOW
