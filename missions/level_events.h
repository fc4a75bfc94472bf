#pragma once
// Scripted level events: three scripts, named after the levels that carry them, that stage a timed
// event when their level begins; two also serve the drop point at the end of the mission.

#include "runtime/script.h"

namespace convoy {

// The soldiers' boarding: the vehicle waits frozen, a seven-second cut-scene swaps the load in, and
// the vehicle is released ten seconds after the level began.
class Lvl3Setting : public Script {
 public:
  struct ClassValues {
    Ref<Lvl3Setting> instance;
  };
  Ref<GameObject> cut_Cam;
  Ref<GameObject> oldFoji;
  Ref<GameObject> NewFoji;

  static void describe(ClassBuilder<Lvl3Setting>& c);
  void on_start();
  void Foji_Unload() { NewFoji->set_active(false); }

 private:
  Routine Call();
};

// Shows the computer-driven jeep 3.5 s into the level.
class Lvl_4Setting : public Script {
 public:
  Ref<GameObject> AiJeep;
  static void describe(ClassBuilder<Lvl_4Setting>& c) {
    c.field("AiJeep", &Lvl_4Setting::AiJeep).op("Call_Jeep", &Lvl_4Setting::Call_Jeep);
  }
  void on_start() { call_later("Call_Jeep", 3.5); }
  void Call_Jeep() { AiJeep->set_active(true); }
};

// Shows the bomb timer for the whole level, until the bomb is dropped.
class Lvl_5Setting : public Script {
 public:
  struct ClassValues {
    Ref<Lvl_5Setting> instance;
  };
  Ref<GameObject> BombTimer;
  static void describe(ClassBuilder<Lvl_5Setting>& c) {
    c.field("BombTimer", &Lvl_5Setting::BombTimer).op("Call_Bomb_off", &Lvl_5Setting::Call_Bomb_off);
  }
  void on_start();
  void Call_Bomb_off() { BombTimer->set_active(false); }
};

}  // namespace convoy
