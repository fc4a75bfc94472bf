#pragma once
// The interface as the player sees it and touches it, without any drawing: the shown objects that
// carry a screen rectangle, laid out for a window size in the order of the scene, and the pointer
// (mouse or touch) pressing, dragging and releasing on them. Kept apart from GL so that tests lay out
// and click a scene headless, exactly as the window does.

#include <array>
#include <cstdint>
#include <vector>

#include "core/handle.h"
#include "scene/parts.h"
#include "services/services.h"

namespace convoy {

class Engine;

struct PixelRect {
  float x = 0, y = 0, w = 0, h = 0;  // window pixels, y down
  bool contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

// The rectangle of a screen rect in a window of that size.
PixelRect layout_rect(const ScreenRect& rect, int width, int height);
// The scale of reference pixels to window pixels.
float ui_scale(int width, int height);
// Where a shown banner of the ads SDK sits: standard 320x50 and custom sizes in reference pixels at
// their position's edge or corner; a smart banner spans the window's width.
PixelRect banner_rect(const AdSize& size, AdPosition position, int width, int height);

struct UiItem {
  GameObject* object = nullptr;
  const ScreenRect* rect = nullptr;
  PixelRect px;
  const Text* text = nullptr;
  Button* button = nullptr;
  Slider* slider = nullptr;
};

class Ui {
 public:
  // Rebuilds the item list from the world (shown objects with a ScreenRect, by layer, then in creation
  // order; the driving interface's only while no cut-scene camera is current).
  void layout(const Engine& engine, int width, int height);
  const std::vector<UiItem>& items() const { return items_; }

  // Pointers, in window pixels: the mouse, and each finger on a touch screen with an id of its own, so
  // one thumb holds a steering button while the other holds the pedal. A press on a button holds it;
  // the pointer sliding off it releases it (its release bindings run, no click), and lifting the pointer
  // over it clicks. A press on a slider sets its value and the value follows that pointer until it lifts.
  // A button another pointer already holds is not pressed twice.
  static constexpr int kMouse = -1;
  static constexpr std::size_t kMaxPointers = 10;
  void pointer_down(int pointer, float x, float y, Engine& engine);
  void pointer_move(int pointer, float x, float y, Engine& engine);
  // Returns the button clicked, if the lift made a click.
  Button* pointer_up(int pointer, float x, float y, Engine& engine);
  // The mouse's forms; a move without an engine only hovers and drags sliders.
  void pointer_move(float x, float y);
  void pointer_down(float x, float y, Engine& engine) { pointer_down(kMouse, x, y, engine); }
  Button* pointer_up(float x, float y, Engine& engine) { return pointer_up(kMouse, x, y, engine); }

  Button* hovered() const { return hovered_.get(); }
  // The button the mouse holds, else the first one a finger holds.
  Button* pressed() const;
  // The button that pointer holds, if any.
  Button* held_by(int pointer) const;
  // Whether any pointer holds the button.
  bool holds(const Button* button) const;
  // Lets go of every held button without clicking (the window lost focus, the scene changed).
  void cancel();

 private:
  struct Pointer {
    int id = 0;
    bool down = false;
    Ref<Button> button;
    Ref<Slider> slider;
    PixelRect slider_rect;
  };
  const UiItem* top_at(float x, float y) const;
  const PixelRect* rect_of(const Button* button) const;
  Pointer* find(int id);
  // The pointer's button lets go: held cleared and, with an engine, its release bindings run.
  void let_go(Pointer& p, Engine* engine);
  static void drag_slider(Pointer& p, float x);

  std::vector<UiItem> items_;
  Ref<Button> hovered_;
  std::array<Pointer, kMaxPointers> pointers_{};
};

}  // namespace convoy
