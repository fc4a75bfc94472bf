// The interface in real frames of the game's own scenes under Xvfb: a modal panel opaque over a
// dimmed screen, the driving interface gone while a cut-scene camera has the view, every level's
// mission sentence drawn, the clock turning red in the last ten seconds, a pressed button darker, the
// minimap's route and police where they are.
// The suite runs these as WindowUnderXvfb (see CMakeLists.txt); they skip without a display.

#ifdef CONVOY_WINDOW

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <type_traits>

#include "play/mission_timer.h"
#include "scene/parts/route.h"
#include "scene/parts/vehicle.h"
#include "scene/registry.h"
#include "tests/support.h"
#include "tests/window/png.h"
#include "tests/window/window_fixture.h"
#include "window/screen.h"

namespace convoy {
namespace {

using test::near;
using test::Png;
using test::Rgb;

int luma(Rgb c) { return (c.r * 3 + c.g * 6 + c.b) / 10; }

class InterfaceUnderXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display; the suite runs this under xvfb-run";
    std::string error;
    screen_ = Screen::open(1280, 720, error);
    ASSERT_NE(screen_, nullptr) << error;
    engine_ = test::game_engine();
  }
  void level(const char* scene, int n) {
    engine_->store().set_int(std::string(scene) == "MyGaMe" ? "LevelSelected" : "LevelSelected1", n);
    engine_->store().set_int("Car", 1);
    engine_->load_scene(scene);
    engine_->step(1.0f / 60.0f);
  }
  std::unique_ptr<Png> shot() {
    screen_->poll(*engine_);
    screen_->draw(*engine_, /*keep=*/true);
    std::string error;
    EXPECT_TRUE(screen_->write_screenshot((dir_ / "shot.png").string(), error)) << error;
    return std::make_unique<Png>(dir_ / "shot.png");
  }
  // Pixels of the rectangle near white, as a label's ink is.
  static int ink(const Png& png, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += luma(png.at(x, y)) > 200;
    return n;
  }

  test::TempDir dir_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<Screen> screen_;
};

const Rgb kPanel{0x1f, 0x26, 0x33};
const Rgb kPauseFill{0x2f, 0x7d, 0xe1};
constexpr int kPauseX = 28, kPauseY = 90;  // inside the round pause button, left of its icon

TEST_F(InterfaceUnderXvfb, AModalPanelIsOpaqueAndDimsWhatIsBehindIt) {
  level("MyGaMe", 1);
  engine_->advance(2.5);  // the instructions go
  auto before = shot();
  engine_->find_by_name("PausePanel")->set_active(true);
  auto after = shot();
  // Inside the panel, where the road and the vehicle were: the panel's own colour, nothing through it.
  for (const auto& [x, y] : {std::pair{345, 300}, std::pair{640, 400}, std::pair{930, 580}})
    EXPECT_TRUE(near(after->at(x, y), kPanel, 3)) << x << "," << y;
  // Outside it, the sky, the ground and the pads are there, darker.
  for (const auto& [x, y] : {std::pair{100, 20}, std::pair{200, 400}, std::pair{1170, 610}}) {
    EXPECT_LT(luma(after->at(x, y)), luma(before->at(x, y)) * 6 / 10) << x << "," << y;
    EXPECT_GT(luma(after->at(x, y)), luma(before->at(x, y)) / 4) << x << "," << y;
  }
}

TEST_F(InterfaceUnderXvfb, TheDrivingInterfaceIsNotDrawnDuringACutScene) {
  level("MyGaMe", 7);
  ASSERT_NE(engine_->current_camera(), nullptr);
  auto during = shot();
  // The same moment with the controls and the clock kept: they would be drawn there. What the camera
  // shows behind them varies with the world, so the two frames are compared, not colours guessed.
  const char* kept[] = {"SteerLeft", "SteerRight", "TimerLabel", "PauseButton"};
  for (const char* name : kept) engine_->find_by_name(name)->find<ScreenRect>()->hud = false;
  auto kept_frame = shot();
  for (const char* name : kept) engine_->find_by_name(name)->find<ScreenRect>()->hud = true;
  auto changed = [](const Png& a, const Png& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += std::abs(luma(a.at(x, y)) - luma(b.at(x, y))) > 20;
    return n;
  };
  EXPECT_GT(changed(*during, *kept_frame, 20, 540, 350, 690), 1000) << "the steering pads are drawn";
  EXPECT_GT(changed(*during, *kept_frame, 540, 58, 740, 118), 200) << "the clock is drawn";
  EXPECT_GT(changed(*during, *kept_frame, 20, 58, 84, 122), 200) << "the pause button is drawn";
  engine_->advance(10.5);
  ASSERT_EQ(engine_->current_camera(), nullptr);
  auto after = shot();
  EXPECT_GT(ink(*after, 540, 58, 740, 118), 100) << "the clock's digits";
  EXPECT_TRUE(near(after->at(kPauseX, kPauseY), kPauseFill, 12));
}

TEST_F(InterfaceUnderXvfb, EveryLevelDrawsItsMissionSentence) {
  for (const auto& [scene, levels] : {std::pair{"MyGaMe", 20}, std::pair{"MyGaMe 1", 10}})
    for (int n = 1; n <= levels; ++n) {
      level(scene, n);
      for (int i = 0; i < 30 && engine_->current_camera(); ++i) engine_->advance(0.5);
      // The sentence's strip under the top bar (1000x48 at the top centre).
      EXPECT_GT(ink(*shot(), 140, 128, 1140, 176), 400) << scene << " level " << n;
    }
}

TEST_F(InterfaceUnderXvfb, TheClockTurnsRedInTheLastTenSeconds) {
  level("MyGaMe", 1);
  // The level's own limit, so the test follows the level table's time.
  const auto& timer = engine_->class_values<TimeRequiredScript>().instance;
  ASSERT_TRUE(timer);
  const double limit = timer.get()->totalTime;
  ASSERT_GT(limit, 20.0);
  auto red = [](const Png& png) {
    int n = 0;
    for (int y = 58; y < 118; ++y)
      for (int x = 540; x < 740; ++x) {
        const Rgb c = png.at(x, y);
        n += c.r > 200 && c.g < 120 && c.b < 110;
      }
    return n;
  };
  engine_->advance(limit - 15.0);
  EXPECT_EQ(red(*shot()), 0);
  engine_->advance(7.0);  // 8 s left
  EXPECT_GT(red(*shot()), 100);
}

TEST_F(InterfaceUnderXvfb, APressedButtonIsDrawnDarker) {
  level("MyGaMe", 1);
  const Rgb up = shot()->at(kPauseX, kPauseY);
  ASSERT_TRUE(near(up, kPauseFill, 12));
  screen_->ui().pointer_down(52, 90, *engine_);
  ASSERT_NE(screen_->ui().pressed(), nullptr);
  const Rgb down = shot()->at(kPauseX, kPauseY);
  EXPECT_LT(luma(down), luma(up) * 85 / 100);
  screen_->ui().cancel();
}

// A minimap of a vehicle at the origin facing +z, its route straight ahead, a policeman to its right.
TEST_F(InterfaceUnderXvfb, TheMinimapShowsTheRouteAheadAndThePoliceBeside) {
  Engine& e = *engine_;
  auto add = [&](GameObject & o, auto* tag) -> auto& {
    using T = std::remove_pointer_t<decltype(tag)>;
    return static_cast<T&>(e.add_part(o, Registry::global().of<T>()));
  };
  GameObject& car = e.create_object("Car");
  car.set_tag("Player");
  add(car, static_cast<Vehicle*>(nullptr));
  GameObject& road = e.create_object("Road");
  add(road, static_cast<Route*>(nullptr)).waypoints = {Vec3(0, 0, 0), Vec3(0, 0, 80)};
  GameObject& police = e.create_object("Policeman");
  police.set_tag("Ai");
  police.set_position(Vec3(40, 0, 0));
  GameObject& map = e.create_object("Minimap");
  auto& rect = add(map, static_cast<ScreenRect*>(nullptr));
  rect.size = Vec3(300, 300, 0);  // centred: 150 pixels for the map's 90 m
  rect.color = Color(0.06f, 0.08f, 0.12f, 1.0f);
  rect.widget = "minimap";
  e.activate_constructed();
  auto png = shot();
  const int ahead = luma(png->at(640, 300)), beside = luma(png->at(700, 300)),
            behind = luma(png->at(640, 420));
  EXPECT_GT(ahead, beside + 60) << "the route 36 m ahead";
  EXPECT_GT(ahead, behind + 60) << "nothing of the route behind the vehicle";
  const Rgb cop = png->at(640 + 67, 360);  // 40 m to the right
  EXPECT_GT(cop.b, cop.r + 80);
}

// One window drawing one engine after another (the gallery does): nothing of the first is kept, also
// when the next engine is made where the last one lay (the same slots and generations again).
TEST_F(InterfaceUnderXvfb, AWindowDrawsASecondEngineAfterTheFirstIsGone) {
  level("MyGaMe", 2);
  shot();
  for (const bool in_its_place : {false, true}) {
    if (in_its_place) engine_.reset();
    engine_ = test::game_engine();
    level("MyGaMe", 2);
    auto png = shot();
    // The minimap (right edge, 180x180 around x 1170, y 370): the road ahead of the vehicle.
    EXPECT_GT(luma(png->at(1170, 320)), luma(png->at(1100, 440)) + 60) << in_its_place;
  }
}

}  // namespace
}  // namespace convoy

#endif  // CONVOY_WINDOW
