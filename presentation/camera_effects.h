#pragma once
// Camera and time effects: a timed two-camera cut-scene, a camera path that goes away, objects that
// keep facing a target, a flip-back button, slow motion and the nitro button.

#include "runtime/script.h"

namespace convoy {

// After 4 s of game time the second camera takes over and three objects appear; 6 s later it goes.
class CutSceneCamManager : public Script {
 public:
  Ref<GameObject> cam_1;
  Ref<GameObject> cam_2;
  Ref<GameObject> item1;
  Ref<GameObject> item2;
  Ref<GameObject> item3;

  static void describe(ClassBuilder<CutSceneCamManager>& c);
  void on_start() { start_routine("Cams", Cams()); }

 private:
  Routine Cams();
};

// Hides the camera path 8 s after its first activation.
class PathAnimatorCam : public Script {
 public:
  Ref<GameObject> CamPath;
  static void describe(ClassBuilder<PathAnimatorCam>& c) {
    c.field("CamPath", &PathAnimatorCam::CamPath).op("Off", &PathAnimatorCam::Off);
  }
  void on_start() { call_later("Off", 8.0); }
  void Off() { CamPath->set_active(false); }
};

// Turns its object to face the target after every frame's motion, with the world up as up.
class SimpleLookAt : public Script {
 public:
  Ref<GameObject> _transf;
  Ref<GameObject> lookAtTarget;
  static void describe(ClassBuilder<SimpleLookAt>& c) {
    c.field("lookAtTarget", &SimpleLookAt::lookAtTarget);
  }
  void on_show() { _transf = &game_object(); }
  void on_start() { _transf = &game_object(); }
  void on_late_frame() { _transf->look_at(lookAtTarget->position()); }
};

// Flips its object back onto its wheels: world rotation (0, 0, 90), position kept.
class Reposition : public Script {
 public:
  static void describe(ClassBuilder<Reposition>& c) { c.op("Pos", &Reposition::Pos); }
  void Pos();
};

// Slows the game to 0.3 until something else sets the time scale; its volume only logs.
class Slowmotn : public Script {
 public:
  static void describe(ClassBuilder<Slowmotn>& c) { c.op("SlowMotionEffect", &Slowmotn::SlowMotionEffect); }
  void SlowMotionEffect();
  void on_trigger_enter(GameObject& other) {
    if (other.tag() == "Vehicle") log("slowmotion");
  }
};

// The nitro button, held: pressing and releasing set and clear `press` and log; nothing reads it.
class FastMotionss : public Script {
 public:
  bool press = false;
  static void describe(ClassBuilder<FastMotionss>& c) {
    c.op("CameraFar", &FastMotionss::CameraFar).op("CameraOrignl", &FastMotionss::CameraOrignl);
  }
  void CameraFar();
  void CameraOrignl();
};

}  // namespace convoy
