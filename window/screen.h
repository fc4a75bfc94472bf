#pragma once
// The window: a GLFW window with an OpenGL 3.3 core context, its input turned into the engine's
// (pointer on the interface, driving keys, F1 overlay), and each frame drawn: the world, the
// interface, the ads the SDK shows and the overlay. A screenshot reads the last frame drawn.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/vehicles.h"
#include "window/camera.h"
#include "window/ui.h"
#include "window/ui_draw.h"
#include "window/world_draw.h"

struct GLFWwindow;

namespace convoy {

class Engine;

class Screen {
 public:
  // What the window tells its owner about the player's input.
  struct Listener {
    std::function<void(Button&)> clicked;
    std::function<void(DriveControl, bool)> control;
    // A button went down under the pointer, or let go (clicked or not).
    std::function<void(Button&, bool)> held;
    std::function<void()> reload;  // F5
  };

  // Nothing, with the reason, when there is no display or no GL 3.3 context.
  static std::unique_ptr<Screen> open(int width, int height, std::string& error);
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  void set_listener(Listener l) { listener_ = std::move(l); }
  // Handles pending input against the engine's current scene.
  void poll(Engine& engine);
  // A pointer on the window, in framebuffer pixels: the mouse (Ui::kMouse) or a finger by its id;
  // `phase` is 0 down, 1 move, 2 up, 3 cancelled (lifts without a click).
  void pointer(Engine& engine, int id, int phase, float x, float y);
  // Sleeps until input arrives or `seconds` pass (nothing to step or draw meanwhile).
  void wait(double seconds);
  bool closed() const;
  // Takes back a close (Esc) the owner handled another way: a page cannot close its tab.
  void keep_open();
  // Draws the engine's state and shows it; `keep` keeps a copy of the pixels for a screenshot.
  void draw(Engine& engine, bool keep);
  // The kept pixels: RGBA rows bottom-up, as GL reads them.
  const std::vector<unsigned char>& kept_pixels() const { return pixels_; }
  int kept_width() const { return pixels_w_; }
  int kept_height() const { return pixels_h_; }
  // Writes the kept pixels as a PNG; false with the reason when it could not.
  bool write_screenshot(const std::string& file, std::string& error) const;
  // A line on screen that stays until replaced (a scene error after a reload), or "" for none.
  void set_notice(std::string notice) { notice_ = std::move(notice); }
  void note_step_time(double seconds) { step_seconds_ = seconds; }
  // Drops everything kept of the engine drawn so far: caches keyed by object ids and handles into the
  // old engine's world must not meet the next one's. Drawing, polling or pointing at another engine
  // (the gallery, the benchmarks, tests) calls it by itself.
  void forget_world() {
    world_.forget_world();
    ui_draw_.forget_world();
    ui_.cancel();
    chase_.reset();
    last_game_time_ = -1.0;
    engine_ = nullptr;
  }
  // Shadows and particles on, or off for a slow device.
  void set_world_detail(WorldDraw::Detail detail) { world_.set_detail(detail); }
  static double now();
  // The interface's pointer state, for tests that press through it as the pointer does.
  Ui& ui() { return ui_; }
  // The framebuffer's size at the last poll or draw.
  int width() const { return width_; }
  int height() const { return height_; }
  // Draw calls of the last frame: the world's instanced draws and the interface's one.
  int draw_calls() const { return world_.draw_calls() + 1; }
  // What the world leaves out on a slow device (shadows, particles).
  void set_detail(WorldDraw::Detail detail) { world_.set_detail(detail); }
  WorldDraw::Detail detail() const { return world_.detail(); }
  // Shapes the world drew in the last frame.
  std::size_t shapes() const { return world_.instances(); }

 private:
  Screen() = default;
  void on_key(int key, int action);
  void on_button(Engine& engine, int button, int action);
  std::pair<float, float> to_pixels(double px, double py) const;
  void draw_ads(Engine& engine, float scale);
  void draw_overlay(Engine& engine);
  void draw_interstitial(float scale);

  GLFWwindow* window_ = nullptr;
  int width_ = 0, height_ = 0;
  WorldDraw world_;
  ChaseCamera chase_;
  double last_game_time_ = -1.0;
  UiDraw ui_draw_;
  Ui ui_;
  Listener listener_;
  Engine* engine_ = nullptr;   // the engine being polled, for the callbacks
  uint64_t world_serial_ = 0;  // the serial of that engine's world; another one is forgotten
  // Notes the engine being shown; a different one than last time makes the screen forget the last.
  void follow(Engine& engine);
  std::vector<unsigned char> pixels_;
  int pixels_w_ = 0, pixels_h_ = 0;
  bool overlay_ = false;
  // Keys down per driving control: an arrow and its WASD twin both hold it, and it lets go with the last.
  std::array<int, static_cast<std::size_t>(DriveControl::kCount)> keys_down_{};
  std::string notice_;
  double step_seconds_ = 0.0;
  std::deque<double> frame_times_;
  // Interstitials the SDK has shown that the player has not closed yet.
  std::vector<int> interstitial_shows_;
  std::vector<std::string> ad_labels_;  // by banner handle
  bool interstitial_open_ = false;
};

}  // namespace convoy
