#include "presentation/camera_effects.h"

#include "scene/parts/vehicle.h"

namespace convoy {

void CutSceneCamManager::describe(ClassBuilder<CutSceneCamManager>& c) {
  c.field("cam_1", &CutSceneCamManager::cam_1)
      .field("cam_2", &CutSceneCamManager::cam_2)
      .field("item1", &CutSceneCamManager::item1)
      .field("item2", &CutSceneCamManager::item2)
      .field("item3", &CutSceneCamManager::item3);
}

Routine CutSceneCamManager::Cams() {
  co_await wait_seconds(4.0);
  cam_1->set_active(false);
  cam_2->set_active(true);
  item1->set_active(true);
  item2->set_active(true);
  item3->set_active(true);
  // Counted from the switch above, so the second camera goes at 10 s; hiding this script's object
  // during a wait kills the routine and leaves the remaining steps undone.
  co_await wait_seconds(6.0);
  cam_2->set_active(false);
}

void Reposition::Pos() {
  game_object().set_euler_angles({0.0f, 0.0f, 90.0f});
  // The fixed roll is the button's; a driven vehicle is then put on its wheels by the dynamics, so one
  // pressed while upright is not left on its side.
  if (Vehicle* v = game_object().find<Vehicle>()) v->flip_back = true;
  log("Reposition");
}

void Slowmotn::SlowMotionEffect() {
  set_time_scale(0.3f);
  log("slow");
}

void FastMotionss::CameraFar() {
  press = true;
  log("Camera Far on Nitro press");
}

void FastMotionss::CameraOrignl() {
  press = false;
  log("Camera Orignal postion on Nitro Unpress");
}

}  // namespace convoy
