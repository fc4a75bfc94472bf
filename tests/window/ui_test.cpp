// The interface without drawing: rectangles laid out on the window from their anchors, the pointer
// pressing and releasing on buttons (a click only on release inside, never on a hidden or dimmed
// button), sliders following the pointer, and the driving keys.

#ifdef CONVOY_WINDOW

#include <gtest/gtest.h>

#include "presentation/camera_effects.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "tests/window/window_fixture.h"
#include "window/keys.h"
#include "window/ui.h"

namespace convoy {
namespace {

PixelRect rect_of(const Engine& engine, const char* name, int w = 1280, int h = 720) {
  const GameObject* o = engine.find_by_name(name);
  EXPECT_NE(o, nullptr) << name;
  return layout_rect(*o->find<ScreenRect>(), w, h);
}

TEST(UiLayout, AnchorsHoldTheirEdgesAtAnySize) {
  struct Case {
    const char* anchor;
    int w, h;
    PixelRect want;
  };
  // 100x50 at offset (10, 20) reference pixels.
  const Case cases[] = {
      {"top-left", 1280, 720, {10, 20, 100, 50}},
      {"bottom-right", 1280, 720, {1280 - 100 + 10, 720 - 50 + 20, 100, 50}},
      {"center", 1280, 720, {640 - 50 + 10, 360 - 25 + 20, 100, 50}},
      {"top-left", 640, 360, {5, 10, 50, 25}},  // half the canvas: half the size
      {"bottom-right", 1920, 720, {1920 - 100 + 10, 720 - 50 + 20, 100, 50}},  // wider: same scale
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anchor);
    ScreenRect r;
    ASSERT_TRUE(parse_anchor(c.anchor, r.anchor_x, r.anchor_y));
    r.offset = Vec3(10, 20, 0);
    r.size = Vec3(100, 50, 0);
    const PixelRect p = layout_rect(r, c.w, c.h);
    EXPECT_FLOAT_EQ(p.x, c.want.x);
    EXPECT_FLOAT_EQ(p.y, c.want.y);
    EXPECT_FLOAT_EQ(p.w, c.want.w);
    EXPECT_FLOAT_EQ(p.h, c.want.h);
  }
}

TEST(UiLayout, BannersSitInTheirCorner) {
  const PixelRect standard = banner_rect(AdSize{}, AdPosition::kBottomRight, 1280, 720);
  EXPECT_FLOAT_EQ(standard.x + standard.w, 1280);
  EXPECT_FLOAT_EQ(standard.y + standard.h, 720);
  EXPECT_FLOAT_EQ(standard.w, 320);
  const PixelRect large = banner_rect(AdSize{AdSizeKind::kCustom, 280, 250}, AdPosition::kTopLeft, 640, 360);
  EXPECT_FLOAT_EQ(large.x, 0);
  EXPECT_FLOAT_EQ(large.w, 140);
  EXPECT_FLOAT_EQ(large.h, 125);
  const PixelRect smart = banner_rect(AdSize{AdSizeKind::kSmartBanner, 0, 0}, AdPosition::kTop, 1000, 720);
  EXPECT_FLOAT_EQ(smart.x, 0);
  EXPECT_FLOAT_EQ(smart.w, 1000);
}

TEST(UiPointer, AHeldButtonRunsItsPressAndReleaseBindings) {
  auto engine = test::level_one();
  Ui ui;
  ui.layout(*engine, 1280, 720);
  const PixelRect nitro = rect_of(*engine, "NitroButton");
  auto pressed = [&] { return engine->find_by_name("Nitro")->get<FastMotionss>().press; };
  ui.pointer_down(nitro.x + nitro.w / 2, nitro.y + nitro.h / 2, *engine);
  EXPECT_TRUE(pressed());
  // Released off the button: the release still runs, the click does not.
  EXPECT_EQ(ui.pointer_up(nitro.x - 300, nitro.y, *engine), nullptr);
  EXPECT_FALSE(pressed());
}

TEST(UiPointer, ClickByScreenPositionRunsTheBinding) {
  auto engine = test::level_one();
  Ui ui;
  ui.layout(*engine, 1280, 720);
  const PixelRect pause = rect_of(*engine, "PauseButton");
  const float x = pause.x + pause.w / 2, y = pause.y + pause.h / 2;
  ASSERT_FALSE(engine->find_by_name("PausePanel")->shown());

  // Pressed and dragged off before release: no click, and the button lets go.
  ui.pointer_down(x, y, *engine);
  EXPECT_TRUE(engine->find_by_name("PauseButton")->find<Button>()->held);
  EXPECT_EQ(ui.pointer_up(x + 400, y, *engine), nullptr);
  EXPECT_FALSE(engine->find_by_name("PauseButton")->find<Button>()->held);
  engine->step(1.0f / 60.0f);
  EXPECT_FALSE(engine->find_by_name("PausePanel")->shown());

  ui.pointer_down(x, y, *engine);
  EXPECT_NE(ui.pointer_up(x, y, *engine), nullptr);
  engine->step(1.0f / 60.0f);
  EXPECT_TRUE(engine->find_by_name("PausePanel")->shown());

  // The panel's own buttons answer the pointer.
  ui.layout(*engine, 1280, 720);
  const PixelRect resume = rect_of(*engine, "ResumeButton");
  ui.pointer_down(resume.x + 5, resume.y + 5, *engine);
  EXPECT_NE(ui.pointer_up(resume.x + 6, resume.y + 6, *engine), nullptr);
  engine->step(1.0f / 60.0f);
  EXPECT_FALSE(engine->find_by_name("PausePanel")->shown());
}

TEST(UiPointer, DimmedHiddenAndCoveredButtonsTakeNoClick) {
  auto engine = test::level_one();
  Ui ui;
  Button& pause = *engine->find_by_name("PauseButton")->find<Button>();
  const PixelRect r = rect_of(*engine, "PauseButton");
  const float x = r.x + 3, y = r.y + 3;

  pause.interactable = false;
  ui.layout(*engine, 1280, 720);
  ui.pointer_down(x, y, *engine);
  EXPECT_FALSE(pause.held);
  EXPECT_EQ(ui.pointer_up(x, y, *engine), nullptr);
  pause.interactable = true;

  // The loading screen covers the whole window: nothing under it can be pressed.
  engine->find_by_name("LoadingScreen")->set_active(true);
  ui.layout(*engine, 1280, 720);
  ui.pointer_down(x, y, *engine);
  EXPECT_EQ(ui.pointer_up(x, y, *engine), nullptr);
  engine->find_by_name("LoadingScreen")->set_active(false);

  // Held, then hidden before the release: it lets go and does not click.
  ui.layout(*engine, 1280, 720);
  ui.pointer_down(x, y, *engine);
  EXPECT_TRUE(pause.held);
  engine->find_by_name("PauseButton")->set_active(false);
  ui.layout(*engine, 1280, 720);
  EXPECT_FALSE(pause.held);
  EXPECT_EQ(ui.pointer_up(x, y, *engine), nullptr);
}

TEST(UiPointer, HeldPedalButtonDrivesTheVehicle) {
  auto engine = test::level_one();
  engine->advance(2.5);  // the instructions go
  Ui ui;
  ui.layout(*engine, 1280, 720);
  const PixelRect gas = rect_of(*engine, "Accelerate");
  ui.pointer_down(gas.x + gas.w / 2, gas.y + gas.h / 2, *engine);
  engine->advance(1.0);
  EXPECT_GT(engine->find_by_name("Vehicle1")->position().z, 1.0f);
  ui.pointer_up(gas.x + gas.w / 2, gas.y + gas.h / 2, *engine);
}

// Each finger is a pointer of its own: the left thumb steers while the right holds the gas, and the
// vehicle turns as it drives.
TEST(UiPointer, TwoFingersSteerAndDriveAtOnce) {
  auto engine = test::level_one();
  engine->advance(2.5);  // the instructions go
  Ui ui;
  ui.layout(*engine, 1280, 720);
  const PixelRect left = rect_of(*engine, "SteerLeft"), gas = rect_of(*engine, "Accelerate");
  GameObject& vehicle = *engine->find_by_name("Vehicle1");
  const Vec3 start = vehicle.position();
  const Vec3 heading0 = vehicle.rotation() * Vec3(0, 0, 1);
  ui.pointer_down(1, left.x + left.w / 2, left.y + left.h / 2, *engine);
  ui.pointer_down(2, gas.x + gas.w / 2, gas.y + gas.h / 2, *engine);
  EXPECT_TRUE(ui.holds(engine->find_by_name("SteerLeft")->find<Button>()));
  EXPECT_TRUE(ui.holds(engine->find_by_name("Accelerate")->find<Button>()));
  engine->advance(1.5);
  const Vec3 heading1 = vehicle.rotation() * Vec3(0, 0, 1);
  EXPECT_GT(glm::length(vehicle.position() - start), 1.0f);
  EXPECT_LT(glm::dot(heading0, heading1), 0.995f) << "the vehicle did not turn";
  // Lifting one finger leaves the other's button held.
  ui.pointer_up(2, gas.x + gas.w / 2, gas.y + gas.h / 2, *engine);
  EXPECT_FALSE(ui.holds(engine->find_by_name("Accelerate")->find<Button>()));
  EXPECT_TRUE(ui.holds(engine->find_by_name("SteerLeft")->find<Button>()));
  ui.pointer_up(1, left.x + left.w / 2, left.y + left.h / 2, *engine);
  EXPECT_EQ(ui.pressed(), nullptr);
}

// Level 1 once its instructions have gone, laid out at 1280x720: the gas pedal's button and its middle.
struct GasPedal {
  GasPedal() {
    engine->advance(2.5);
    ui.layout(*engine, 1280, 720);
  }
  std::unique_ptr<Engine> engine = test::level_one();
  Ui ui;
  PixelRect rect = rect_of(*engine, "Accelerate");
  Button& button = *engine->find_by_name("Accelerate")->find<Button>();
  float cx = rect.x + rect.w / 2, cy = rect.y + rect.h / 2;
};

TEST(UiPointer, AFingerThatSlidesOffAButtonReleasesItAndNeverClicks) {
  GasPedal pedal;
  auto& [engine, ui, gas, button, cx, cy] = pedal;
  struct Case {
    const char* name;
    int pointer;
  };
  for (const Case c : {Case{"finger", 4}, Case{"mouse", Ui::kMouse}}) {
    SCOPED_TRACE(c.name);
    ui.pointer_down(c.pointer, cx, cy, *engine);
    ui.pointer_move(c.pointer, cx + 2, cy, *engine);  // within the button: still held
    EXPECT_TRUE(button.held);
    ui.pointer_move(c.pointer, gas.x - 200, cy, *engine);
    EXPECT_FALSE(button.held);
    ui.pointer_move(c.pointer, cx, cy, *engine);  // back over it: a slide never presses
    EXPECT_FALSE(button.held);
    EXPECT_EQ(ui.pointer_up(c.pointer, cx, cy, *engine), nullptr);
  }
}

TEST(UiPointer, ASecondFingerOnAHeldButtonNeitherPressesNorReleasesIt) {
  GasPedal pedal;
  auto& [engine, ui, gas, button, cx, cy] = pedal;
  ui.pointer_down(1, cx, cy, *engine);
  ui.pointer_down(2, cx + 5, cy, *engine);
  EXPECT_EQ(ui.held_by(2), nullptr);
  ui.pointer_up(2, cx + 5, cy, *engine);
  EXPECT_TRUE(button.held);
  EXPECT_EQ(ui.held_by(1), &button);
  // A down for a finger already down (its up was lost) ends the old press first.
  ui.pointer_down(1, gas.x - 200, cy, *engine);
  EXPECT_FALSE(button.held);
  ui.cancel();
  EXPECT_EQ(ui.pressed(), nullptr);
}

TEST(UiPointer, SliderFollowsThePointer) {
  Engine engine;
  GameObject& o = engine.create_object("Volume");
  auto& slider = static_cast<Slider&>(engine.add_part(o, Registry::global().of<Slider>()));
  slider.set_max(10.0f);
  auto& rect = static_cast<ScreenRect&>(engine.add_part(o, Registry::global().of<ScreenRect>()));
  rect.size = Vec3(200, 40, 0);  // centred: x from 540 to 740
  engine.activate_constructed();
  Ui ui;
  ui.layout(engine, 1280, 720);
  ui.pointer_down(590, 360, engine);
  EXPECT_FLOAT_EQ(slider.value(), 2.5f);
  ui.pointer_move(2000, 100);  // past the end: clamped
  EXPECT_FLOAT_EQ(slider.value(), 10.0f);
  ui.pointer_up(2000, 100, engine);
  ui.pointer_move(540, 360);  // released: no longer follows
  EXPECT_FLOAT_EQ(slider.value(), 10.0f);
}

TEST(DriveKeys, ArrowsAndWasdMoveTheVehicleButNotWhileFrozen) {
  auto engine = test::level_one();
  engine->advance(2.5);
  GameObject& car = *engine->find_by_name("Vehicle1");
  EXPECT_TRUE(apply_drive_key(engine->vehicles(), GLFW_KEY_UP, true));
  EXPECT_TRUE(apply_drive_key(engine->vehicles(), GLFW_KEY_D, true));
  engine->advance(1.5);
  EXPECT_TRUE(apply_drive_key(engine->vehicles(), GLFW_KEY_D, false));
  const Vec3 moved = car.position();
  EXPECT_GT(moved.z, 2.0f);
  EXPECT_GT(moved.x, 0.1f);  // steered right
  EXPECT_FALSE(apply_drive_key(engine->vehicles(), GLFW_KEY_SPACE, true));

  car.find<RigidBody>()->kinematic = true;
  engine->advance(1.0);
  EXPECT_EQ(car.position(), moved);
  apply_drive_key(engine->vehicles(), GLFW_KEY_UP, false);
}

}  // namespace
}  // namespace convoy

#endif  // CONVOY_WINDOW
