/*
 * Checks the scripts that act on the view and on time: cut-scene cameras, a look-at, a roll reset,
 * slow motion and nitro, along with the engine's choice of current camera and the press and
 * release of buttons. Scenes are built in code and stepped. Cut-scene waits run on game time, so
 * those tests change the time scale and work out how much real time to advance.
 */
#include "presentation/camera_effects.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/missions/mission_fixture.h"

namespace convoy {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

GameObject& camera(Engine& e, const char* name, bool shown, int32_t priority = 0) {
  GameObject& o = e.create_object(name, {}, shown);
  o.add<Camera>().priority = priority;
  return o;
}

TEST(CurrentCamera, IsTheShownEnabledOneOfHighestPriorityElseTheDefault) {
  Engine e(test::play_options());
  EXPECT_EQ(e.current_camera(), nullptr);
  GameObject& low = camera(e, "Low", true, 0);
  GameObject& high = camera(e, "High", false, 5);
  GameObject& twin = camera(e, "Twin", true, 0);
  e.step(0.1f);
  EXPECT_EQ(&e.current_camera()->game_object(), &low);  // the first made among equals
  // Showing, hiding or disabling a camera changes the choice at once, with no step between. A
  // hidden object does not count even at priority 5.
  high.set_active(true);
  EXPECT_EQ(&e.current_camera()->game_object(), &high);
  high.get<Camera>().enabled = false;
  EXPECT_EQ(&e.current_camera()->game_object(), &low);
  // A step follows before the choice is read again; the twin of equal priority then takes over.
  e.destroy(low);
  e.step(0.1f);
  EXPECT_EQ(&e.current_camera()->game_object(), &twin);
  twin.set_active(false);
  EXPECT_EQ(e.current_camera(), nullptr);
}

struct CutScene {
  CutSceneCamManager* manager;
  GameObject *cam1, *cam2, *item1, *item2, *item3;
};

// Both cameras have priority 10 and Cam2 starts hidden, so the current camera follows from which
// of them is shown.
CutScene cut_scene(Engine& e) {
  CutScene c{};
  c.manager = &e.add_script<CutSceneCamManager>(e.create_object("CutScene"));
  c.cam1 = &camera(e, "Cam1", true, 10);
  c.cam2 = &camera(e, "Cam2", false, 10);
  c.item1 = &test::hidden_object(e, "Item1");
  c.item2 = &test::hidden_object(e, "Item2");
  c.item3 = &test::hidden_object(e, "Item3");
  c.manager->cam_1 = c.cam1;
  c.manager->cam_2 = c.cam2;
  c.manager->item1 = c.item1;
  c.manager->item2 = c.item2;
  c.manager->item3 = c.item3;
  return c;
}

TEST(CutSceneCams, SwitchAfterFourSecondsOfGameTimeAndEndSixLater) {
  struct Row {
    float scale;
    double switch_after_real;  // seconds of real time
  };
  // At scale 0.3, 4 s of game time take 4 / 0.3 = 13.3 s of real time.
  for (const Row row : {Row{1.0f, 4.0}, Row{0.3f, 4.0 / 0.3}}) {
    SCOPED_TRACE(row.scale);
    Engine e(test::play_options());
    CutScene c = cut_scene(e);
    e.step(0.1f);
    e.set_time_scale(row.scale);
    // Stops 0.2 s of real time short of the switch; the 0.3 s below then crosses it. The small
    // margins catch a wait measured on the wrong clock.
    e.advance(row.switch_after_real - 0.2, 0.05f);
    EXPECT_EQ(&e.current_camera()->game_object(), c.cam1);
    e.advance(0.3, 0.05f);
    EXPECT_FALSE(c.cam1->shown());
    EXPECT_EQ(&e.current_camera()->game_object(), c.cam2);
    EXPECT_TRUE(c.item1->shown() && c.item2->shown() && c.item3->shown());
    e.advance(6.0 / row.scale, 0.05f);
    EXPECT_FALSE(c.cam2->shown());
    EXPECT_EQ(e.current_camera(), nullptr);
    // The items stay shown when the cut scene ends; just the camera is hidden.
    EXPECT_TRUE(c.item3->shown());
  }
}

TEST(CutSceneCams, APauseHoldsItAndLeavingTheSceneDropsIt) {
  auto scenes = std::make_shared<test::TestScenes>();
  CutScene c{};
  scenes->add("Level", [&](Engine& e) { c = cut_scene(e); }).add("Menu");
  Engine e(test::play_options(scenes));
  e.load_scene("Level");
  e.step(0.1f);
  e.set_time_scale(0.0f);
  // At scale 0 no game time passes, so 30 s of frames do not use up the 4 s wait.
  e.advance(30.0, 0.1f);
  EXPECT_TRUE(c.cam1->shown());
  e.set_time_scale(1.0f);
  // Leaves about 1 s of the wait, so the routine is still pending when the scene changes. It must
  // be dropped then, or it would later touch objects of the scene that is gone.
  e.advance(3.0, 0.1f);
  e.load_scene("Menu");
  e.advance(10.0, 0.1f);
  EXPECT_EQ(e.live_routines(), 0u);
  EXPECT_THAT(e.log().error.lines(), IsEmpty());
}

TEST(LookAt, FacesTheTargetAfterTheFramesMotion) {
  Engine e(test::play_options());
  GameObject& tower = e.create_object("Tower");
  SimpleLookAt& look = e.add_script<SimpleLookAt>(tower);
  GameObject& car = e.create_object("Car");
  look.lookAtTarget = &car;
  // A script that moves the target during the frame: the tower sees where it ended.
  struct Mover : Script {
    // The target goes from (0, 0, 10) to (1, 0, 10) in the frame. Facing the old place would give
    // a dot product of about 0.995, well outside the tolerance. The look-at script was added
    // first, so creation order alone would not make it see the move.
    void on_frame() { game_object().set_position(game_object().position() + Vec3(1.0f, 0.0f, 0.0f)); }
  };
  register_class<Mover>("TestTargetMover");
  e.add_script<Mover>(car);
  car.set_position({0.0f, 0.0f, 10.0f});
  e.step(0.1f);
  const Vec3 f = tower.forward();
  const Vec3 want = glm::normalize(car.position() - tower.position());
  EXPECT_NEAR(glm::dot(f, want), 1.0f, 1e-5f);
}

TEST(Reposition, AlwaysEndsAtTheSameRollWithThePositionKept) {
  for (const Vec3 start : {Vec3(0.0f), Vec3(30.0f, 45.0f, 170.0f), Vec3(-90.0f, 0.0f, 12.0f)}) {
    Engine e(test::play_options());
    GameObject& car = e.create_object("Car");
    car.set_position({4.0f, 1.0f, -3.0f});
    car.set_euler_angles(start);
    Reposition& r = e.add_script<Reposition>(car);
    e.step(0.1f);
    r.Pos();
    const Quat want = from_euler_degrees({0.0f, 0.0f, 90.0f});
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // ignored.
    EXPECT_NEAR(std::abs(glm::dot(car.rotation(), want)), 1.0f, 1e-5f);
    EXPECT_EQ(car.position(), Vec3(4.0f, 1.0f, -3.0f));
    EXPECT_EQ(e.log().debug.lines().back(), "Reposition");
  }
}

TEST(TimeEffects, SlowMotionStaysUntilResumedAndNitroOnlyLogs) {
  Engine e(test::play_options());
  test::LevelScene s = test::build_level(e);
  Slowmotn& slow = e.add_script<Slowmotn>(e.create_object("Slow"));
  FastMotionss& nitro = e.add_script<FastMotionss>(e.create_object("Nitro"));
  e.step(0.1f);
  // Drops lines logged during the first step, so the exact list below holds just what this test
  // triggers.
  e.log().debug.clear();
  slow.SlowMotionEffect();
  // A second call sets 0.3 again and does not multiply it down to 0.09.
  slow.SlowMotionEffect();
  EXPECT_EQ(e.time_scale(), 0.3f);
  ASSERT_TRUE(s.call("LevelPaused"));
  // Resuming sets the scale to 1, not back to the 0.3 from before the pause, so it also ends slow
  // motion.
  ASSERT_TRUE(s.call("LevelResume"));
  EXPECT_EQ(e.time_scale(), 1.0f);
  nitro.CameraFar();
  EXPECT_TRUE(nitro.press);
  nitro.CameraOrignl();
  EXPECT_FALSE(nitro.press);
  EXPECT_THAT(e.log().debug.lines(), ElementsAre("slow", "slow", "Camera Far on Nitro press",
                                                 "Camera Orignal postion on Nitro Unpress"));
  EXPECT_EQ(e.current_camera(), nullptr);
}

TEST(HeldButtons, PressAndReleaseRunTheirOwnBindingsUnderTheClickRule) {
  Engine e(test::play_options());
  FastMotionss& nitro = e.add_script<FastMotionss>(e.create_object("Nitro"));
  Button& b = e.create_object("NitroButton").add<Button>();
  // Press, release and click each have their own binding list, so the click below leaves the flag
  // set by the press.
  b.press_bindings.push_back({Ref<Part>(&nitro), nitro.class_info().find_op("CameraFar"), std::nullopt});
  b.release_bindings.push_back({Ref<Part>(&nitro), nitro.class_info().find_op("CameraOrignl"), std::nullopt});
  e.step(0.1f);
  EXPECT_TRUE(b.press());
  EXPECT_TRUE(nitro.press);
  EXPECT_TRUE(b.click());  // no click bindings: nothing
  EXPECT_TRUE(nitro.press);
  EXPECT_TRUE(b.release());
  EXPECT_FALSE(nitro.press);
  // A button that is not interactable refuses the press: it returns false and runs no binding.
  b.interactable = false;
  EXPECT_FALSE(b.press());
  EXPECT_FALSE(nitro.press);
}

}  // namespace
}  // namespace convoy
