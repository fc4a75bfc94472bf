// The window drawing the ads the SDK shows, in-process: a loaded banner in its corner and nothing
// before it has loaded or once hidden; an interstitial covering the whole window. These need a
// display: the suite runs them under Xvfb as WindowUnderXvfb (see CMakeLists.txt), and they skip
// anywhere else.

#ifdef CONVOY_WINDOW

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "runtime/engine.h"
#include "tests/support.h"
#include "tests/window/png.h"
#include "window/screen.h"

namespace convoy {
namespace {

using test::Png;
using test::Rgb;

class ScreenUnderXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display; the suite runs this under xvfb-run";
    std::string error;
    screen_ = Screen::open(1280, 720, error);
    ASSERT_NE(screen_, nullptr) << error;
  }
  // Draws the engine as it is and returns the picture.
  std::unique_ptr<Png> shot() {
    screen_->poll(engine_);
    screen_->draw(engine_, /*keep=*/true);
    std::string error;
    EXPECT_TRUE(screen_->write_screenshot((dir_ / "shot.png").string(), error)) << error;
    return std::make_unique<Png>(dir_ / "shot.png");
  }
  SimulatedAds& ads() { return static_cast<SimulatedAds&>(engine_.ads()); }

  test::TempDir dir_;
  Engine engine_;
  std::unique_ptr<Screen> screen_;
};

const Rgb kAdFill{33, 33, 41};  // the banner's fill, 0.95 over the sky

TEST_F(ScreenUnderXvfb, ABannerShowsInItsCornerOnceLoadedUntilHidden) {
  const int banner = ads().create_banner("unit", AdSize{}, AdPosition::kBottomRight);
  ads().show_banner(banner);
  EXPECT_FALSE(test::near(shot()->at(1270, 710), kAdFill, 12)) << "shown before it loaded";
  ads().load_banner(banner, AdRequest{});
  engine_.advance(1.0);
  auto png = shot();
  EXPECT_TRUE(test::near(png->at(1270, 710), kAdFill, 12));
  EXPECT_TRUE(test::near(png->at(1280 - 318, 720 - 48), kAdFill, 12));  // 320x50 from the corner
  EXPECT_FALSE(test::near(png->at(1280 - 330, 710), kAdFill, 12));
  EXPECT_FALSE(test::near(png->at(1270, 720 - 60), kAdFill, 12));
  ads().hide_banner(banner);
  EXPECT_FALSE(test::near(shot()->at(1270, 710), kAdFill, 12));
}

TEST_F(ScreenUnderXvfb, AShownInterstitialCoversTheWindow) {
  const int inter = ads().create_interstitial("unit");
  ads().load_interstitial(inter, AdRequest{});
  engine_.advance(1.0);
  ASSERT_TRUE(ads().interstitial_loaded(inter));
  ads().show_interstitial(inter);
  auto png = shot();
  for (const auto& [x, y] : {std::pair{5, 5}, std::pair{640, 600}, std::pair{1275, 715}})
    EXPECT_TRUE(test::near(png->at(x, y), Rgb{21, 21, 26}, 10)) << x << "," << y;
}

}  // namespace
}  // namespace convoy

#endif  // CONVOY_WINDOW
