#pragma once
// Props and ambient motion: doors and hurdles that react to the vehicle, a crash effect, cars on a
// timer, objects that appear or go after a delay, a sound that outlives scene loads, constant spin and
// slide, and a material draw-order setter. None changes shared game state.

#include <cstdint>
#include <vector>

#include "runtime/script.h"

namespace convoy {

// Opens the door (enables its animator) and plays the sound of the object tagged "Door" on every
// "Pass" entry.
class MyDoor : public Script {
 public:
  Ref<GameObject> door;
  static void describe(ClassBuilder<MyDoor>& c) { c.field("door", &MyDoor::door); }
  void on_trigger_enter(GameObject& other);
};

// Closes the door behind the vehicle once: shows it and hides its own trigger.
class DoorWell : public Script {
 public:
  Ref<GameObject> Door;
  static void describe(ClassBuilder<DoorWell>& c) { c.field("Door", &DoorWell::Door); }
  void on_trigger_enter(GameObject& other);
};

// Raises the hurdle when the vehicle passes.
class HurdleOn : public Script {
 public:
  Ref<GameObject> Hurdel;
  static void describe(ClassBuilder<HurdleOn>& c) { c.field("Hurdel", &HurdleOn::Hurdel); }
  void on_trigger_enter(GameObject& other) {
    if (other.tag() == "Pass") Hurdel->set_active(true);
  }
};

// A crash effect: shown just after the contact step, hidden 1.5 s later.
class PartclShow : public Script {
 public:
  // Long enough to land after the contact step, short enough to be the next frame.
  static constexpr double kAfterContacts = 1e-6;
  Ref<GameObject> Prtcl;
  Ref<GameObject> sound;
  static void describe(ClassBuilder<PartclShow>& c);
  void on_trigger_enter(GameObject& other);
  void Prtcl_On();
  void Prtcl_Off();
};

// Three ambient cars: the third appears after 0.5 s, the second after 1 s; the first only through
// its operations (animation events).
class RandomlyCaranimate : public Script {
 public:
  Ref<GameObject> car1;
  Ref<GameObject> car2;
  Ref<GameObject> car3;
  static void describe(ClassBuilder<RandomlyCaranimate>& c);
  void on_start();
  void Car1on() { car1->set_active(true); }
  void Car2on() { car2->set_active(true); }
  void Car3on() { car3->set_active(true); }
  void Car1off() { car1->set_active(false); }
  void Car2off() { car2->set_active(false); }
  void Car3off() { car3->set_active(false); }
};

// Shows a collision object 1.5 s after its first activation.
class ColliderStart : public Script {
 public:
  Ref<GameObject> Mcollider;
  static void describe(ClassBuilder<ColliderStart>& c) {
    c.field("Mcollider", &ColliderStart::Mcollider).op("On", &ColliderStart::On);
  }
  void on_start() { call_later("On", 1.5); }
  void On() { Mcollider->set_active(true); }
};

// Destroys its own object 2 s after its first activation.
class destroy : public Script {
 public:
  static void describe(ClassBuilder<destroy>& c) { c.op("Dstroy", &destroy::Dstroy); }
  void on_start() { call_later("Dstroy", 2.0); }
  void Dstroy();
};

// A sound object that survives scene loads: background music across the game. One copy per object
// name survives; a later copy of the same object (the scene entered again) destroys itself at once.
class Soundd : public Script {
 public:
  struct ClassValues {
    std::vector<Ref<GameObject>> kept;  // the surviving copies, one per object name
  };
  void on_create();
};

// Constant motion, per frame and not scaled by the frame time, so it goes on at time scale 0 and
// follows the frame rate.
class rotationnnn : public Script {
 public:
  float speed = 0.0f;  // degrees per frame, turned by minus this about the object's own x axis
  static void describe(ClassBuilder<rotationnnn>& c) { c.field("speed", &rotationnnn::speed); }
  void on_frame() { game_object().rotate_self({-speed, 0.0f, 0.0f}); }
};

class rotation2 : public Script {
 public:
  float speed = 0.0f;  // degrees per frame about the object's own y axis
  static void describe(ClassBuilder<rotation2>& c) { c.field("speed", &rotation2::speed); }
  void on_frame() { game_object().rotate_self({0.0f, speed, 0.0f}); }
};

class translates : public Script {
 public:
  float speed = 0.0f;  // units per frame along the object's own forward axis
  static void describe(ClassBuilder<translates>& c) { c.field("speed", &translates::speed); }
  void on_frame() { game_object().translate_self({0.0f, 0.0f, speed}); }
};

// Sets the render queues of its renderer's shared materials, so every object using them draws in
// that order.
class SetRenderQueue : public Script {
 public:
  int32_t queue = 1;
  std::vector<int32_t> queues;
  bool queues_set = false;  // whether the scene gave `queues` at all
  static void describe(ClassBuilder<SetRenderQueue>& c);
  void on_start();
};

// Placeholders the scenes carry; they do nothing.
class Extra : public Script {};
class mm : public Script {};
class objEctive : public Script {
 public:
  Ref<GameObject> objective;
  static void describe(ClassBuilder<objEctive>& c) { c.field("objective", &objEctive::objective); }
};

}  // namespace convoy
