#pragma once
// The world drawn at a fraction of the window's pixels and stretched over it: on a renderer that
// shades in software the frame's cost follows the pixels shaded, so a slow device trades sharpness for
// frame rate while the interface, drawn after, stays at full resolution. Owns an offscreen colour
// texture and depth buffer of the reduced size (remade when the size changes) and the pass that
// stretches the colour over the window.

#include <string>

#include "window/gl.h"

namespace convoy {

class ScaledTarget {
 public:
  bool init(std::string& error);
  // The pixels the world is drawn at for a window of `width` x `height` at `scale` (at least one each
  // way), and whether the offscreen target is needed at all.
  static int scaled(int size, float scale);
  // Binds the offscreen target of `width` x `height`, making it first when the size changed.
  void bind(int width, int height);
  // The framebuffer the world draws into after a pass elsewhere (the shadow map): the target while
  // bound, else the window's.
  GLuint framebuffer() const { return active_ ? fbo_ : 0; }
  // Stretches what was drawn over the window's `width` x `height` and binds the window again.
  void present(int width, int height);

 private:
  GLuint program_ = 0, vao_ = 0, fbo_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
  bool active_ = false;
};

}  // namespace convoy
