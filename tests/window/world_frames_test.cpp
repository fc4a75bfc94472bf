// What the lit world looks like in real frames of `convoy play` under Xvfb: a sky that darkens
// towards the zenith, ground that is not one flat colour.

#ifdef CONVOY_WINDOW

#include <gtest/gtest.h>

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
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs it)";
  }
  // The last frame of `scenario`, which must hold every expectation.
  std::unique_ptr<Png> frame(const std::string& scenario) {
    std::string err;
    EXPECT_EQ(play_in_xvfb(dir_, scenario, dir_ / "shot.png", &err), 0) << err;
    auto png = std::make_unique<Png>(dir_ / "shot.png");
    EXPECT_TRUE(png->ok());
    return png;
  }
  TempDir dir_;
};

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

}  // namespace
}  // namespace convoy

#endif  // CONVOY_WINDOW
