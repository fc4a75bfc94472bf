#include "window/ui_draw.h"

#include <algorithm>

namespace convoy {

namespace {

const char* kVertex = R"(
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_pos.x / u_screen.x * 2.0 - 1.0, 1.0 - a_pos.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_atlas;
layout(location = 0) out vec4 o_color;
void main() {
  o_color = vec4(v_color.rgb, v_color.a * texture(u_atlas, v_uv).r);
}
)";

const std::vector<std::string> kFonts = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                         "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};

Color shade(Color c, float f) { return Color(glm::clamp(Vec3(c) * f, 0.0f, 1.0f), c.w); }

}  // namespace

bool UiDraw::init(std::string& error) {
  if (!font_.load(kFonts, error)) return false;
  program_ = gl::make_program(kVertex, kFragment, error);
  if (!program_) return false;
  screen_ = glGetUniformLocation(program_, "u_screen");
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::kAtlasSize, Font::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
               font_.atlas().data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(4 * sizeof(float)));
  glBindVertexArray(0);
  return true;
}

void UiDraw::begin(int width, int height) {
  width_ = width;
  height_ = height;
  batch_.clear();
}

void UiDraw::quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                  const Color& c) {
  const Vertex a{x0, y0, u0, v0, c.x, c.y, c.z, c.w}, b{x1, y0, u1, v0, c.x, c.y, c.z, c.w},
      d{x1, y1, u1, v1, c.x, c.y, c.z, c.w}, e{x0, y1, u0, v1, c.x, c.y, c.z, c.w};
  batch_.insert(batch_.end(), {a, b, d, a, d, e});
}

void UiDraw::rect(const PixelRect& r, const Color& c) {
  if (c.w <= 0.0f || r.w <= 0.0f || r.h <= 0.0f) return;
  const float u = font_.white_u(), v = font_.white_v();
  quad(r.x, r.y, r.x + r.w, r.y + r.h, u, v, u, v, c);
}

void UiDraw::text(const PixelRect& r, std::string_view line, float size, const Color& c, bool centred) {
  if (line.empty() || c.w <= 0.0f || size <= 0.0f) return;
  const float w = font_.width(line, size);
  const float x = centred ? r.x + (r.w - w) * 0.5f : r.x;
  const float base = r.y + (r.h + font_.cap_height(size)) * 0.5f;
  font_.layout(line, size, [&](const GlyphQuad& q) {
    quad(x + q.x0, base + q.y0, x + q.x1, base + q.y1, q.u0, q.v0, q.u1, q.v1, c);
  });
}

void UiDraw::items(const Ui& ui, float scale) {
  for (const UiItem& item : ui.items()) {
    const ScreenRect& sr = *item.rect;
    Color fill = sr.color, ink = sr.text_color;
    if (item.button) {
      if (!item.button->interactable) {
        fill.w *= 0.4f;
        ink.w *= 0.45f;
      } else if (ui.holds(item.button)) {
        fill = shade(fill, 0.75f);
      } else if (item.button == ui.hovered()) {
        fill = shade(fill, 1.18f);
      }
    }
    rect(item.px, fill);
    if (item.slider) {
      const Slider& s = *item.slider;
      const float range = s.max() - s.min();
      const float t = range > 0.0f ? (s.value() - s.min()) / range : 0.0f;
      PixelRect track{item.px.x, item.px.y + item.px.h * 0.4f, item.px.w, item.px.h * 0.2f};
      rect(track, Color(0.15f, 0.15f, 0.15f, 0.9f));
      rect(PixelRect{track.x, track.y, track.w * t, track.h}, ink);
      const float knob = item.px.h * 0.8f;
      rect(PixelRect{item.px.x + item.px.w * t - knob * 0.5f, item.px.y + item.px.h * 0.1f, knob, knob}, ink);
    }
    if (item.text) {
      const float size = (sr.font_size > 0.0f ? sr.font_size * scale : item.px.h * 0.45f);
      // A label too long for its box is set smaller rather than spilling over its neighbours.
      const float fit =
          std::min(size, size * item.px.w * 0.94f / std::max(1.0f, font_.width(item.text->text, size)));
      text(item.px, item.text->text, fit, ink);
    }
  }
}

void UiDraw::end() {
  if (batch_.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  glUniform2f(screen_, static_cast<float>(width_), static_cast<float>(height_));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(Vertex)), batch_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size()));
  glBindVertexArray(0);
}

}  // namespace convoy
