#pragma once
// The mission timer: counts the level's time limit down on scaled game time, shows it as minutes and
// seconds on the label tagged "Timr", and fails the level one second after the time has run out.
// The same class carries the cargo operations of cargo missions.

#include <cstdint>

#include "runtime/engine.h"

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

  int32_t minutes_shown() const { return minutes; }
  int32_t seconds_shown() const { return seconds; }

 private:
  int32_t minutes = 0;
  int32_t seconds = 0;
};

}  // namespace convoy
