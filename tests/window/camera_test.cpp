// The view: the engine's current camera part when one is shown, else the chase camera behind the
// player.

#ifdef CONVOY_WINDOW

#include <gtest/gtest.h>

#include "tests/play/play_fixture.h"
#include "window/camera.h"

namespace convoy {
namespace {

TEST(WindowCamera, ACameraPartWinsOverTheChaseAndTheChaseComesBack) {
  Engine e(test::play_options());
  GameObject& car = e.create_object("Car", "Player");
  car.set_position({0.0f, 0.0f, 50.0f});
  GameObject& cut = e.create_object("Cut");
  cut.set_position({10.0f, 6.0f, 0.0f});
  cut.set_euler_angles({0.0f, 90.0f, 0.0f});
  cut.add<Camera>().field_of_view = 40.0f;
  e.step(0.1f);
  CameraView v = current_camera(e);
  EXPECT_NEAR(glm::distance(v.eye, cut.position()), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::dot(glm::normalize(v.target - v.eye), cut.forward()), 1.0f, 1e-5f);
  EXPECT_EQ(v.fov_degrees, 40.0f);
  cut.set_active(false);
  v = current_camera(e);
  EXPECT_LT(v.eye.z, car.position().z);  // behind the car, which faces +z
}

// A vehicle that turns a quarter round at once: the chase swings after it rather than jumping, and
// settles behind it; at speed it sits further back than at rest. A jump of the vehicle snaps it.
TEST(WindowCamera, TheChaseLagsIntoTurnsAndPullsBackWithSpeed) {
  ChaseCamera chase;
  const Vec3 at{0.0f, 0.0f, 0.0f};
  const Quat north = identity_rotation(), east = axis_angle_degrees(kUp, 90.0f);
  auto behind = [](const CameraView& v, Vec3 heading) { return glm::dot(v.target - v.eye, heading); };
  CameraView v = chase.follow(at, north, 0.0f, 1.0f / 60.0f);
  EXPECT_NEAR(glm::distance(v.eye, chase_camera(at, north).eye), 0.0f, 1e-4f) << "placed at once";
  v = chase.follow(at, east, 0.0f, 1.0f / 60.0f);
  const Vec3 east_heading = east * kForward;
  EXPECT_LT(behind(v, east_heading), 5.0f) << "still mostly looking north";
  for (int i = 0; i < 180; ++i) v = chase.follow(at, east, 0.0f, 1.0f / 60.0f);
  EXPECT_NEAR(glm::distance(v.eye, chase_camera(at, east).eye), 0.0f, 0.05f) << "settled behind";
  const float rest = glm::distance(v.eye, v.target);
  Vec3 p = at;
  for (int i = 0; i < 240; ++i) {
    p += east_heading * (15.0f / 60.0f);
    v = chase.follow(p, east, 15.0f, 1.0f / 60.0f);
  }
  EXPECT_GT(glm::distance(v.eye, v.target), rest + 3.0f);
  EXPECT_GT(v.fov_degrees, 60.0f);
  v = chase.follow(p + Vec3(500, 0, 0), north, 0.0f, 1.0f / 60.0f);
  EXPECT_NEAR(glm::distance(v.eye, chase_camera(p + Vec3(500, 0, 0), north).eye), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace convoy

#endif  // CONVOY_WINDOW
