#pragma once
// Writes a session played by hand as a scenario that `convoy run` replays to the same outcome: the
// store's values at the start as set steps, the scene load, the engine steps between inputs as frames
// steps, clicks by object name (or path), the driving controls as hold and release steps, and at the
// end the scene, the player's position and every stored value as expectations.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/vehicles.h"

namespace convoy {

class Engine;
class GameObject;
class ProgressStore;

class Recorder {
 public:
  void start(const ProgressStore& store, const std::string& scene);
  void frame() { ++pending_frames_; }
  void click(const Engine& engine, const GameObject& button);
  void control(DriveControl control, bool held);
  // The closing expectations and the whole text.
  std::string finish(Engine& engine);

  // How a scenario names an object: its name when that finds it, else its path of names.
  static std::string name_for(const Engine& engine, const GameObject& object);

 private:
  void flush_frames();
  std::vector<std::string> lines_;
  int64_t pending_frames_ = 0;
};

}  // namespace convoy
