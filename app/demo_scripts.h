#pragma once
// The engine's own example scripts, used by scenes/Demo.json and by the command's tests. Between them
// they use each engine service once: a delayed call by name, a routine with waits, a trigger contact,
// progress store writes, time scale, listener volume and a debug line per event.

#include <cstdint>
#include <string>

#include "runtime/script.h"

namespace convoy {

// A checkpoint: counts what enters its trigger into the progress store, pings once after a delay and
// counts down on its label.
class DemoBeacon : public Script {
 public:
  static void describe(ClassBuilder<DemoBeacon>& c);
  void on_start();
  void on_trigger_enter(GameObject& other);
  void Ping();
  void Reset();
  void Pace(int32_t percent);
  void Volume(int32_t percent);

 private:
  Routine Countdown();

  Ref<Text> Label;
  float Delay = 2.0f;  // seconds to the ping; 0 for none
  int32_t From = 3;    // countdown start; 0 for none
  std::string CountKey = "DemoHits";
  std::string PlaceKey = "DemoLastZ";
};

// A vehicle that drives along its forward axis at a set speed.
class DemoMover : public Script {
 public:
  static void describe(ClassBuilder<DemoMover>& c);
  void on_frame();
  void Drive(int32_t speed);
  void Halt();

 private:
  float Speed = 0.0f;  // metres per second of game time
};

// Registers the demo classes with the global registry (idempotent).
void register_demo_scripts();

}  // namespace convoy
