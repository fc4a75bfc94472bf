#pragma once
// Draws the interface over the world: every laid-out item in scene order (its image colour, a
// slider's track and knob, its label), the ads the SDK shows, an overlay of lines, all as one batch of
// textured quads in a single draw.

#include <string>
#include <string_view>
#include <vector>

#include "scene/parts/color.h"
#include "window/font.h"
#include "window/gl.h"
#include "window/ui.h"

namespace convoy {

class UiDraw {
 public:
  bool init(std::string& error);
  // Starts a frame's batch for a window of that size.
  void begin(int width, int height);
  void rect(const PixelRect& r, const Color& c);
  // A line of text centred in `r` (left-aligned from r.x when `centred` is false).
  void text(const PixelRect& r, std::string_view line, float size, const Color& c, bool centred = true);
  // The laid-out items, with hover and press shown on buttons and dimmed ones not interactable.
  void items(const Ui& ui, float scale);
  void end();

 private:
  struct Vertex {
    float x, y, u, v, r, g, b, a;
  };
  void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const Color& c);

  Font font_;
  GLuint program_ = 0, texture_ = 0, vao_ = 0, vbo_ = 0;
  GLint screen_ = -1;
  int width_ = 0, height_ = 0;
  std::vector<Vertex> batch_;  // reused every frame
};

}  // namespace convoy
