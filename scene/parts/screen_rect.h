#pragma once
// A rectangle on the screen: where an interface object (panel, label, button, slider) is drawn and
// takes clicks, laid out on a 1280x720 reference canvas.

#include <cstdint>
#include <string>

#include "core/math.h"
#include "scene/part.h"
#include "scene/parts/color.h"

namespace convoy {

template <class T>
class ClassBuilder;

// The rectangle hangs from an anchor on the window's edges ("top-left", "center", "bottom", ...): the
// anchor point of the rectangle sits on the same point of the window, moved by `offset` (x right, y
// down). Offsets and sizes are reference pixels of a 1280x720 canvas, scaled by the window's smaller
// ratio to it, so a phone-shaped layout keeps its corners on any window.
class ScreenRect : public Part {
 public:
  static void describe(ClassBuilder<ScreenRect>& c);
  static constexpr const char* kTypeName = "ScreenRect";
  static constexpr float kReferenceWidth = 1280.0f;
  static constexpr float kReferenceHeight = 720.0f;

  std::string anchor = "center";
  Vec3 offset{0.0f};                     // x, y; read from two numbers, z stays 0
  Vec3 size{200.0f, 60.0f, 0.0f};        // width, height; read from two numbers, z stays 0
  std::string color_text = "#00000000";  // the image colour; fully transparent draws nothing
  std::string text_color_text = "#ffffff";
  float font_size = 0.0f;  // reference pixels; 0 takes half the height
  // Higher layers are drawn over lower ones (and take the pointer first); within a layer, the scene's
  // order. Modal panels sit above the heads-up display that comes later in a scene.
  int32_t layer = 0;
  // The label sits in a band along the top instead of the middle (a panel's title over its buttons).
  bool text_top = false;
  // The look: "box" (rounded corners), "circle" (a round button, the smaller side its diameter) or
  // "pad" (a translucent thumb pad: a disc with a rim).
  std::string shape = "box";
  std::string icon;  // an icon by name, before the label or alone; "" for none
  // A modal panel: drawn opaque, with everything behind it dimmed.
  bool modal = false;
  // Part of the driving interface, which hides while a cut-scene's camera takes the view.
  bool hud = false;
  // A gauge the window draws in the rectangle from the game's state: "speedometer", "minimap",
  // "failReason" (why the level failed, as its label), or "".
  std::string widget;
  // A label reading as a number or a m:ss time below this turns to the warning colour (0: never).
  float warn_below = 0.0f;

  // Derived by the check.
  float anchor_x = 0.5f, anchor_y = 0.5f;  // 0 left/top .. 1 right/bottom
  Color color{0.0f};
  Color text_color{1.0f};
};

// Sets anchor_x/anchor_y from a name; false for an unknown name.
bool parse_anchor(const std::string& name, float& x, float& y);

}  // namespace convoy
