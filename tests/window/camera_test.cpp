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

}  // namespace
}  // namespace convoy

#endif  // CONVOY_WINDOW
