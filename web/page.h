#pragma once
// The game on a web page: the engine on the scenes the page fetched, the progress store on the page's
// saved files, the canvas, and one frame per animation frame of the browser.

#include <cstdint>
#include <memory>
#include <string>

#include "window/detail_governor.h"

namespace convoy {

class Audio;
class Engine;
class SceneFolder;
class Screen;
class WebApp;

class Page {
 public:
  // Where the page's JavaScript put the scenes and where it keeps the saved files (IndexedDB).
  static constexpr const char* kScenes = "/scenes";
  static constexpr const char* kStore = "/save/progress.db";

  Page();
  ~Page();
  // Builds everything; false with a readable reason (a scene error, no WebGL 2) otherwise.
  bool start(std::string& error);
  // One animation frame: input, the fixed 60 Hz steps real time owes, sound, drawing, saving. False
  // with the reason when the game cannot go on.
  bool frame(double now_seconds, std::string& error);
  // A finger or the mouse on the canvas, in canvas pixels; `phase` is 0 down, 1 move, 2 up, 3 cancel.
  void touch(int pointer, int phase, float x, float y);
  // Saves what is pending now (the page is being hidden or closed).
  void save();
  // For the browser tests, as JSON: the scene, the coins, the player's position and heading, whether
  // the object of that name is shown, and its rectangle on the canvas when it is on the interface.
  std::string state(const std::string& name);
  // For the budget script: plays `scene` with the store's `key` set to `value` (the level it shows), and
  // from now on reads a pixel back after each frame, so a frame's time includes its drawing, and
  // counts frames and their time afresh.
  void measure_level(const std::string& scene, const std::string& key, int value);
  // For the browser tests, as a scenario's move step does: puts the player's vehicle at a world point
  // (a level's finish, which driving there by touch would take minutes of SwiftShader to reach).
  void move_player(float x, float y, float z);
  // The world's detail: shadows and particles on or off.
  void set_detail(bool shadows, bool particles, float scale);

 private:
  void back_to_menu();
  void adapt_detail(double interval);

  std::shared_ptr<const SceneFolder> scenes_;  // until every scene has been checked
  std::unique_ptr<Screen> screen_;
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<Engine> engine_;
  WebApp* app_ = nullptr;  // owned by the engine
  double last_ = -1.0, owed_ = 0.0;
  uint64_t saved_commits_ = 0;
  uint64_t frames_ = 0;      // drawn
  DetailGovernor governor_;  // the world's detail follows the device
  bool read_back_ = false;
  uint64_t measured_frames_ = 0;
  double measured_ms_ = 0.0, slowest_ms_ = 0.0;
  // Of the measured frames' work: the engine's steps, and the draw's calls until the read-back.
  double measured_step_ms_ = 0.0, measured_draw_ms_ = 0.0;
};

}  // namespace convoy
