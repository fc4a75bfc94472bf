#pragma once
// The interface as the player sees it and touches it, without any drawing: the shown objects that
// carry a screen rectangle, laid out for a window size in the order of the scene, and the pointer
// (mouse or touch) pressing, dragging and releasing on them. Kept apart from GL so that tests lay out
// and click a scene headless, exactly as the window does.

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

  // The pointer, in window pixels. A press on a button holds it; the release runs its bindings when
  // the pointer is still inside it (a drag off the button cancels, as on a phone). A press on a slider
  // sets its value and the value follows the pointer until release.
  void pointer_move(float x, float y);
  void pointer_down(float x, float y, Engine& engine);
  // Returns the button clicked, if the release made a click.
  Button* pointer_up(float x, float y, Engine& engine);

  Button* hovered() const { return hovered_.get(); }
  Button* pressed() const { return pressed_.get(); }
  // Releases a held button without clicking (the window lost focus, the scene changed).
  void cancel();

 private:
  const UiItem* top_at(float x, float y) const;
  const UiItem* find(const Button& b) const;
  void drag_slider(float x);

  std::vector<UiItem> items_;
  Ref<Button> hovered_, pressed_;
  Ref<Slider> sliding_;
  PixelRect sliding_rect_;
};

}  // namespace convoy
