#pragma once
// Draws the interface over the world: every laid-out item in scene order (rounded buttons with their
// shadow and pressed state, round buttons and thumb pads, opaque modal panels over a dimmed screen,
// sliders, icons and labels, the gauges the window fills from the game's state), the ads the SDK
// shows, an overlay of lines, all as one batch of quads in a single draw. Shapes are cut out in the
// fragment shader by their distance to the edge, so corners stay smooth at any size.

#include <string>
#include <string_view>
#include <vector>

#include "core/handle.h"
#include "scene/parts/color.h"
#include "window/font.h"
#include "window/gl.h"
#include "window/ui.h"

namespace convoy {

class Engine;
class Renderer;
class Route;

// The fonts the interface uses: text, then icons (Debian's fonts-dejavu-core, fonts-font-awesome).
const std::vector<std::string>& ui_text_fonts();
const std::vector<std::string>& ui_icon_fonts();

// How an item's label sits in its rectangle: the icon's and the text's sizes at the rectangle's font
// size, and whether the two fit side by side within the rectangle's padding. Drawing shrinks a label
// that does not fit; a well-made scene needs no shrinking.
// A text too wide for one line wraps at spaces when its rectangle is tall enough for more lines.
struct LabelFit {
  float size = 0.0f;       // the text's font size in pixels, before any shrinking
  float icon_size = 0.0f;  // the icon's height; 0 without an icon
  float icon_w = 0.0f;     // and its width (a wide glyph takes more than its height)
  float width = 0.0f;      // icon, gap and the widest line side by side
  float room = 0.0f;       // the width the label may take
  float height = 0.0f;     // its lines' height
  float room_h = 0.0f;     // the height it may take
  int lines = 1;
  bool fits() const { return width <= room + 0.5f && height <= room_h + 0.5f; }
};
LabelFit fit_label(const Font& font, const UiItem& item, std::string_view text, float scale);
// Calls line(part) for each line of `text` broken at spaces to lines at most `room` wide at `size` (a
// word wider than that stands alone on its line).
template <class F>
void wrap_lines(const Font& font, std::string_view text, float size, float room, F&& line) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.size();
    if (font.width(text.substr(start), size) > room) {
      std::size_t cut = start, at = text.find(' ', start);
      while (at != std::string_view::npos && font.width(text.substr(start, at - start), size) <= room) {
        cut = at;
        at = text.find(' ', at + 1);
      }
      if (cut == start) cut = at == std::string_view::npos ? text.size() : at;
      end = cut;
    }
    line(text.substr(start, end - start));
    start = end;
    while (start < text.size() && text[start] == ' ') ++start;
  }
}

// Why the running level failed, as the failed panel says it: from what the player can see (the clock
// at 0:00, the health bar empty or the blast of armed ground), else the cargo or the vehicle lost.
const char* fail_reason(const Engine& engine);

class UiDraw {
 public:
  bool init(std::string& error);
  // Drops what was found in the engine drawn so far (the minimap's roads): another engine comes next.
  void forget_world() {
    roads_found_ = false;
    roads_.clear();
    routes_.clear();
  }
  // Starts a frame's batch for a window of that size.
  void begin(int width, int height);
  // A filled rounded rectangle (radius 0: square corners); `border` > 0 draws only a rim that wide.
  void rect(const PixelRect& r, const Color& c, float radius = 0.0f, float border = 0.0f);
  // A line of text centred in `r` (left-aligned from r.x when `centred` is false).
  void text(const PixelRect& r, std::string_view line, float size, const Color& c, bool centred = true);
  // An icon by index, `size` high, centred on (x, y).
  void icon(int index, float x, float y, float size, const Color& c);
  // The laid-out items, with hover and press shown on buttons and dimmed ones not interactable; the
  // engine feeds the gauges.
  void items(const Ui& ui, const Engine& engine, float scale);
  void end();
  const Font& font() const { return font_; }

 private:
  struct Vertex {
    float x, y, u, v, r, g, b, a;
    float lx, ly, hx, hy;  // position from the shape's centre, its half size (pixels)
    float radius, border;  // radius < 0: a glyph, sampled from the atlas
  };
  void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const Color& c);
  void item(const UiItem& item, const Ui& ui, const Engine& engine, float scale);
  void label(const UiItem& item, const Engine& engine, const Color& ink, float scale, float dy);
  void coin(float x, float y, float size);
  void slider(const UiItem& item, const Color& ink, float scale);
  // A filled convex polygon in window pixels (corners in order), cut to `clip`; at most 4 corners.
  void polygon(const glm::vec2* corners, int n, const Color& c, const PixelRect& clip);
  // A bar from `a` to `b`, `width` pixels wide.
  void line(glm::vec2 a, glm::vec2 b, float width, const Color& c, const PixelRect& clip);
  void speedometer(const PixelRect& r, const Engine& engine, float scale);
  void minimap(const PixelRect& r, const Engine& engine, float scale);
  // Why the level failed, read from what the player can see: the clock at zero, the health bar empty.
  void fail_reason(const Engine& engine);

  Font font_;
  GLuint program_ = 0, texture_ = 0, vao_ = 0, vbo_ = 0;
  GLint screen_ = -1;
  int width_ = 0, height_ = 0;
  std::vector<Vertex> batch_;  // reused every frame
  std::string shown_;          // a label's shown text, reused every frame
  // The roads the minimap draws, found once per scene (objects are never scanned per frame): road
  // planes, and the routes levels carry.
  std::vector<Ref<Renderer>> roads_;
  std::vector<Ref<Route>> routes_;
  std::string roads_scene_;
  bool roads_found_ = false;
  std::vector<GameObject*> tagged_;  // reused by the minimap's tag lookups
};

}  // namespace convoy
