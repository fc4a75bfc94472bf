/*
 * Draws the world into an offscreen colour texture with a depth buffer, then stretches the colour
 * over the window with one triangle. init must succeed before present, which uses its program and
 * vertex array. A frame goes bind, world drawing, present; bind remakes the storage only when the
 * size differs from the last one, and present leaves framebuffer 0 bound for what is drawn next.
 */
#include "window/scaled_target.h"

#include <algorithm>
#include <cmath>

namespace convoy {

namespace {

// One triangle over the window; the texture's rows run bottom-up as the window's do.
const char* const kVertex = R"(
out vec2 v_uv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_uv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kFragment = R"(
precision mediump float;
in vec2 v_uv;
uniform sampler2D u_image;
layout(location = 0) out vec4 o_color;
void main() { o_color = vec4(texture(u_image, v_uv).rgb, 1.0); }
)";

}  // namespace

bool ScaledTarget::init(std::string& error) {
  program_ = gl::make_program(kVertex, kFragment, error);
  if (!program_) return false;
  glGenVertexArrays(1, &vao_);
  return true;
}

int ScaledTarget::scaled(int size, float scale) {
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale)));
}

void ScaledTarget::bind(int width, int height) {
  if (width != width_ || height != height_ || !fbo_) {
    if (!fbo_) {
      glGenFramebuffers(1, &fbo_);
      glGenTextures(1, &color_);
      glGenRenderbuffers(1, &depth_);
    }
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Stretched with linear filtering: blocky pixels read worse than soft ones.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Without clamping, the linear filter would mix in texels from the opposite edge along the
    // window's border.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    width_ = width;
    height_ = height;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  active_ = true;
}

void ScaledTarget::present(int width, int height) {
  active_ = false;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  // Depth testing or blending left on by the world could drop or mix the stretched image.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glUseProgram(program_);
  glUniform1i(glGetUniformLocation(program_, "u_image"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, color_);
  glBindVertexArray(vao_);
  // Ids 0, 1 and 2 become corners (-1,-1), (3,-1) and (-1,3), covering the window without a vertex
  // buffer.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace convoy
