#pragma once
// The mission timer: counts the level's time limit down on scaled game time, shows it as minutes and
// seconds on the label tagged "Timr", and fails the level one second after the time has run out.
// The same class carries the cargo operations of cargo missions.

#include <cstdint>

#include "runtime/script.h"

namespace convoy {

class TimeRequiredScript : public Script {
 public:
  struct ClassValues {
    Ref<TimeRequiredScript> instance;
  };

  List<Ref<GameObject>> Required;
  Ref<GameObject> Player;
  Ref<GameObject> PlayerCar;
  Ref<GameObject> spawnpoints;
  Ref<GameObject> LoadTruck1;
  Ref<GameObject> EnvMould;
  bool islevelfailed = false;
  Ref<Text> timerLabel;
  Ref<GameObject> levelfailed;
  float totalTime = 0.0f;
  float time2 = 0.0f;

  static void describe(ClassBuilder<TimeRequiredScript>& c);
  void on_start();
  void on_frame();
  void LevelFailed();

  // Cargo: `LoadTruck1` is the load on the vehicle; `Required` entry 3 the load at the loading point.
  void Loader_Btn_Fnc();
  void Load_Jeep() { load_kind(); }
  void Load_Missiles() { load_kind(); }
  void Load_Stones() { load_kind(); }
  void Load_OiLTanker() { load_kind(); }
  void Unload_Btn_Fnc() { LoadTruck1->set_active(false); }
  void UnLoad_Jeep() { unload_kind(); }
  void Unload_Missiles() { unload_kind(); }
  void Unload_Stones() { unload_kind(); }
  void Unload_oiLTanker() { unload_kind(); }

  int32_t minutes_shown() const { return minutes; }
  int32_t seconds_shown() const { return seconds; }

 private:
  // Each cargo kind has its own operation so that a level binds the one named after its cargo; the
  // kinds behave alike.
  void load_kind();
  void unload_kind();

  int32_t minutes = 0;
  int32_t seconds = 0;
};

}  // namespace convoy
