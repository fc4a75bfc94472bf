/*
 * Draws the laid-out interface as one batch of coloured triangles, with glyphs and rounded shapes
 * sharing a vertex format and a shader. After init has succeeded, a frame calls begin, then the
 * drawing methods, then end, which uploads and draws the batch in a single call. Nothing is sorted
 * or depth tested, so what is added later paints over what came before. Items go through item,
 * which draws the body and hands over to slider or label; these come down to rect and quad, which
 * append the vertices. Labels are measured by fit_label before they are placed.
 */
#include "window/ui_draw.h"

#include <algorithm>
#include <charconv>

#include "runtime/engine.h"
#include "window/icons.h"

namespace convoy {

namespace {

// Maps window pixels with y down to clip space with y up: in an 800 by 600 window (0, 0) becomes
// (-1, 1) and (800, 600) becomes (1, -1).
const char* kVertex = R"(
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_shape;
layout(location = 4) in vec2 a_round;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_shape;
out vec2 v_round;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_shape = a_shape;
  v_round = a_round;
  gl_Position = vec4(a_pos.x / u_screen.x * 2.0 - 1.0, 1.0 - a_pos.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

// A glyph takes its coverage from the atlas; a shape from its distance to a rounded box's edge (one
// pixel of smoothing), or to both sides of a rim when it has a border.
const char* kFragment = R"(
in vec2 v_uv;
in vec4 v_color;
in vec4 v_shape;
in vec2 v_round;
uniform sampler2D u_atlas;
layout(location = 0) out vec4 o_color;
void main() {
  float cover;
  if (v_round.x < 0.0) {
    cover = texture(u_atlas, v_uv).r;
  } else {
    vec2 q = abs(v_shape.xy) - v_shape.zw + vec2(v_round.x);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - v_round.x;
    cover = clamp(0.5 - d, 0.0, 1.0);
    if (v_round.y > 0.0) cover *= clamp(d + v_round.y + 0.5, 0.0, 1.0);
  }
  o_color = vec4(v_color.rgb, v_color.a * cover);
}
)";

const Color kDim{0.0f, 0.0f, 0.0f, 0.6f};
const Color kShadow{0.0f, 0.0f, 0.0f, 0.28f};
const Color kWarn{1.0f, 0.27f, 0.2f, 1.0f};
const Color kCoinGold{0.96f, 0.72f, 0.13f, 1.0f};
const Color kCoinRim{0.72f, 0.45f, 0.05f, 1.0f};

Color shade(Color c, float f) { return Color(glm::clamp(Vec3(c) * f, 0.0f, 1.0f), c.w); }

// A label's value for the warning colour: "m:ss" as seconds, or a plain number.
bool label_value(std::string_view s, float& out) {
  const std::size_t colon = s.find(':');
  int minutes = 0, seconds = 0;
  const char* end = s.data() + s.size();
  // With a colon both halves are whole numbers, so "1:05" gives 65. The seconds must run to the
  // end of the text, and a failure here leaves out untouched.
  if (colon != std::string_view::npos) {
    const auto a = std::from_chars(s.data(), s.data() + colon, minutes);
    const auto b = std::from_chars(s.data() + colon + 1, end, seconds);
    if (a.ec != std::errc() || b.ec != std::errc() || b.ptr != end) return false;
    out = static_cast<float>(minutes * 60 + seconds);
    return true;
  }
  const auto r = std::from_chars(s.data(), end, out);
  // The number has to be the whole text: "12 m" is refused, although out may already hold 12 by
  // then, so callers must look at the result first.
  return r.ec == std::errc() && r.ptr == end && !s.empty();
}

// True when the rectangle reaches or passes all four window edges; item gives such a panel square
// corners so nothing shows through at the window's corners.
bool covers_window(const PixelRect& r, int w, int h) {
  return r.x <= 0.0f && r.y <= 0.0f && r.x + r.w >= static_cast<float>(w) &&
         r.y + r.h >= static_cast<float>(h);
}

}  // namespace

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<std::string>& ui_text_fonts() {
  static const std::vector<std::string> fonts = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                                 "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
  return fonts;
}

const std::vector<std::string>& ui_icon_fonts() {
  static const std::vector<std::string> fonts = {
      "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf",
      "/usr/share/fonts-font-awesome/fonts/fontawesome-webfont.ttf"};
  return fonts;
}

// Measures a label at its wished size without drawing or shrinking it; label compares the result
// with the room and scales it down. Sizes in the ScreenRect are in reference pixels and are
// multiplied by scale, while item.px is already in window pixels.
LabelFit fit_label(const Font& font, const UiItem& item, std::string_view text, float scale) {
  const ScreenRect& sr = *item.rect;
  LabelFit f;
  const float band = sr.text_top ? std::min(item.px.h, 72.0f * scale) : item.px.h;
  // Without a font size of its own the text takes 45% of the band, so a band 60 pixels high gives
  // 27.
  f.size = sr.font_size > 0.0f ? sr.font_size * scale : band * 0.45f;
  const bool has_icon = sr.icon == "coin" || icon_index(sr.icon) >= 0;
  if (has_icon) {
    // An icon alone is sized from the box, half its smaller side; beside text it follows the text,
    // slightly larger.
    f.icon_size = text.empty() ? std::min(item.px.w, band) * 0.5f : f.size * 1.05f;
    f.icon_w = sr.icon == "coin" ? f.icon_size
                                 : std::max(f.icon_size, font.icon_width(icon_index(sr.icon), f.icon_size));
  }
  const float gap = has_icon && !text.empty() ? f.size * 0.4f : 0.0f;
  // Round shapes lose their corners' width; a box keeps a margin on each side.
  const float inner = sr.shape == "box" ? item.px.w - 2.0f * std::min(12.0f * scale, item.px.w * 0.06f)
                                        : std::min(item.px.w, item.px.h) * 0.8f;
  // At scale 1 a box 200 wide keeps 12 on each side and leaves 176; one 100 wide keeps 6 and
  // leaves 88. The floor at zero guards against a negative room.
  f.room = std::max(0.0f, inner);
  f.room_h = band;
  const float line_h = f.size * 1.25f;
  float widest = font.width(text, f.size);
  const float text_room = f.room - gap - f.icon_w;
  // Text wraps only if it is too wide and the band holds two lines. At size 20 a line takes 25, so
  // a band of 60 allows it. The default size never wraps, as two lines of it need 1.125 times the
  // band.
  if (widest > text_room && band >= 2.0f * line_h) {
    widest = 0.0f;
    f.lines = 0;
    wrap_lines(font, text, f.size, text_room, [&](std::string_view line) {
      widest = std::max(widest, font.width(line, f.size));
      ++f.lines;
    });
  }
  f.width = widest + gap + f.icon_w;
  // A single line is as tall as the larger of text and icon, without line spacing; wrapped text
  // counts a full line height for each line.
  f.height = f.lines > 1 ? static_cast<float>(f.lines) * line_h : std::max(f.size, f.icon_size);
  return f;
}

// Needs a current GL context. The fonts load first because the atlas texture is filled from them,
// and false means a step failed and nothing may be drawn.
bool UiDraw::init(std::string& error) {
  if (!font_.load(ui_text_fonts(), ui_icon_fonts(), error)) return false;
  program_ = gl::make_program(kVertex, kFragment, error);
  if (!program_) return false;
  screen_ = glGetUniformLocation(program_, "u_screen");
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Atlas rows are one byte a pixel with no padding; the default alignment of 4 would misread rows
  // whose width is not a multiple of four.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::kAtlasSize, Font::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
               font_.atlas().data());
  // Only level 0 is uploaded, so the filter must be one without mipmaps; with GL's default the
  // texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Floats per attribute, in the order of the shader's locations 0 to 4 and of Vertex's members:
  // position, uv, colour, shape, round. They start at floats 0, 2, 4, 8 and 12, so a change to
  // Vertex has to be made here and in kVertex too.
  const int sizes[] = {2, 2, 4, 4, 2};
  std::size_t at = 0;
  for (GLuint i = 0; i < 5; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(at * sizeof(float)));
    at += static_cast<std::size_t>(sizes[i]);
  }
  glBindVertexArray(0);
  return true;
}

// The size kept here serves end's uniform, the dimming and covers_window, so it must be the size
// the items were laid out for.
void UiDraw::begin(int width, int height) {
  width_ = width;
  height_ = height;
  batch_.clear();
}

void UiDraw::quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                  const Color& c) {
  auto v = [&](float x, float y, float u, float w) {
    // The radius of -1 is what tells the fragment shader to read the atlas instead of computing a
    // shape.
    return Vertex{x, y, u, w, c.x, c.y, c.z, c.w, 0, 0, 0, 0, -1.0f, 0.0f};
  };
  const Vertex a = v(x0, y0, u0, v0), b = v(x1, y0, u1, v0), d = v(x1, y1, u1, v1), e = v(x0, y1, u0, v1);
  batch_.insert(batch_.end(), {a, b, d, a, d, e});
}

// Each corner carries its offset from the centre and the half sizes, from which the shader gets
// the distance d to the edge. For a 100 by 40 box with radius 10, the middle of the right side
// gives q = (10, -10) and d = 0, so half coverage. With a border of 2, coverage fades out again
// around d = -2, which leaves a rim inside the edge.
void UiDraw::rect(const PixelRect& r, const Color& c, float radius, float border) {
  if (c.w <= 0.0f || r.w <= 0.0f || r.h <= 0.0f) return;
  const float hx = r.w * 0.5f, hy = r.h * 0.5f;
  // A radius too large is cut to half the shorter side, which makes a square a disc; coin relies
  // on this for its inner discs. It also keeps the radius from going negative, which would mean a
  // glyph.
  radius = std::clamp(radius, 0.0f, std::min(hx, hy));
  // One pixel of room around the shape for its smoothed edge.
  const float x0 = r.x - 1.0f, y0 = r.y - 1.0f, x1 = r.x + r.w + 1.0f, y1 = r.y + r.h + 1.0f;
  const float cx = r.x + hx, cy = r.y + hy;
  auto v = [&](float x, float y) {
    return Vertex{x, y, 0, 0, c.x, c.y, c.z, c.w, x - cx, y - cy, hx, hy, radius, border};
  };
  const Vertex a = v(x0, y0), b = v(x1, y0), d = v(x1, y1), e = v(x0, y1);
  batch_.insert(batch_.end(), {a, b, d, a, d, e});
}

// The rectangle only places the line; nothing is clipped to it, so callers fit the size
// beforehand.
void UiDraw::text(const PixelRect& r, std::string_view line, float size, const Color& c, bool centred) {
  if (line.empty() || c.w <= 0.0f || size <= 0.0f) return;
  const float w = font_.width(line, size);
  const float x = centred ? r.x + (r.w - w) * 0.5f : r.x;
  // Centres the capitals' height, with y down: in a row 40 high with capitals of 14 the baseline
  // lies 27 below the top, leaving 13 above and 13 below.
  const float base = r.y + (r.h + font_.cap_height(size)) * 0.5f;
  font_.layout(line, size, [&](const GlyphQuad& q) {
    quad(x + q.x0, base + q.y0, x + q.x1, base + q.y1, q.u0, q.v0, q.u1, q.v1, c);
  });
}

void UiDraw::icon(int index, float x, float y, float size, const Color& c) {
  GlyphQuad q;
  if (c.w <= 0.0f || !font_.icon(index, size, q)) return;
  const float w = q.x1 - q.x0;
  const float left = x - w * 0.5f, base = y + size * 0.5f;
  quad(left + q.x0, base + q.y0, left + q.x1, base + q.y1, q.u0, q.v0, q.u1, q.v1, c);
}

void UiDraw::coin(float x, float y, float size) {
  const float r = size * 0.5f;
  rect(PixelRect{x - r, y - r, size, size}, kCoinRim, r);
  rect(PixelRect{x - r * 0.8f, y - r * 0.8f, size * 0.8f, size * 0.8f}, kCoinGold, r);
  rect(PixelRect{x - r * 0.55f, y - r * 0.55f, size * 0.55f, size * 0.55f}, kCoinRim, r,
       std::max(1.0f, size * 0.06f));
}

void UiDraw::items(const Ui& ui, const Engine& engine, float scale) {
  const auto& all = ui.items();
  // Everything behind the topmost modal panel is dimmed, so the panel is what the eye lands on.
  std::size_t modal = all.size();
  // Searches from the top down; a modal left at all.size() means there is none. With modal panels
  // at 2 and 4 the dimming goes in just before 4, so panel 2 is darkened and items after 4 are
  // not.
  for (std::size_t i = all.size(); i-- > 0;)
    if (all[i].rect->modal) {
      modal = i;
      break;
    }
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (i == modal) rect(PixelRect{0, 0, static_cast<float>(width_), static_cast<float>(height_)}, kDim);
    item(all[i], ui, engine, scale);
  }
}

void UiDraw::item(const UiItem& it, const Ui& ui, const Engine& engine, float scale) {
  const ScreenRect& sr = *it.rect;
  Color fill = sr.color, ink = sr.text_color;
  bool pressed = false;
  if (it.button) {
    if (!it.button->interactable) {
      fill.w *= 0.4f;
      ink.w *= 0.45f;
    } else if (ui.holds(it.button)) {
      pressed = true;
    } else if (it.button == ui.hovered()) {
      fill = shade(fill, 1.15f);
    }
  }
  // Comes after the fading of disabled buttons, so a modal panel is opaque whatever its colour's
  // alpha.
  if (sr.modal) fill.w = 1.0f;
  PixelRect px = it.px;
  if (sr.shape == "box") {
    const float radius = covers_window(px, width_, height_) ? 0.0f : (sr.modal ? 18.0f : 10.0f) * scale;
    if (it.button) {
      // A button stands on its shadow; pressed, it sinks onto it and darkens.
      const float lift = 4.0f * scale;
      if (pressed) {
        px.y += lift * 0.75f;
        fill = shade(fill, 0.72f);
      } else if (fill.w > 0.0f) {
        rect(PixelRect{px.x, px.y + lift, px.w, px.h}, kShadow, radius);
      }
    }
    rect(px, fill, radius);
    if (sr.modal) rect(px, Color(1.0f, 1.0f, 1.0f, 0.12f), radius, 2.0f * scale);
  } else {
    // Other shapes are drawn as a disc on the shorter side, centred in the rectangle. A press
    // shrinks the disc but leaves px alone, so the label does not move.
    const float d = std::min(px.w, px.h) * (pressed ? 0.93f : 1.0f);
    const PixelRect disc{px.x + (px.w - d) * 0.5f, px.y + (px.h - d) * 0.5f, d, d};
    if (sr.shape == "pad") {
      // A thumb pad: see-through so the road stays visible, brighter while the thumb is on it.
      if (pressed) fill.w = std::min(1.0f, fill.w + 0.35f);
      rect(disc, fill, d * 0.5f);
      rect(disc, Color(1.0f, 1.0f, 1.0f, pressed ? 0.85f : 0.5f), d * 0.5f, 3.0f * scale);
    } else {
      if (pressed) fill = shade(fill, 0.72f);
      if (!pressed && it.button) rect(PixelRect{disc.x, disc.y + 4.0f * scale, d, d}, kShadow, d * 0.5f);
      rect(disc, fill, d * 0.5f);
      rect(disc, Color(1.0f, 1.0f, 1.0f, 0.35f), d * 0.5f, 2.0f * scale);
    }
  }
  if (sr.widget == "speedometer") speedometer(px, engine, scale);
  if (sr.widget == "minimap") minimap(px, engine, scale);
  if (it.slider) {
    // The slider writes its own icon and text, so label must not draw them a second time.
    slider(it, ink, scale);
    return;
  }
  // Passes on how far a pressed box button sank, 3 pixels at scale 1, so its label sinks with it.
  label(it, engine, ink, scale, px.y - it.px.y);
}

void UiDraw::label(const UiItem& it, const Engine& engine, const Color& ink_in, float scale, float dy) {
  const ScreenRect& sr = *it.rect;
  shown_.clear();
  if (it.text) it.text->shown_text(shown_);
  Color ink = ink_in;
  float value = 0.0f;
  // A warn_below of zero turns the warning off. With 10, "0:09" turns red and "0:10" does not;
  // text that is no number keeps its ink. The ink's alpha is kept, so a disabled label stays
  // faded.
  if (sr.warn_below > 0.0f && label_value(shown_, value) && value < sr.warn_below)
    ink = Color(Vec3(kWarn), ink.w);
  if (sr.widget == "failReason") fail_reason(engine);
  const LabelFit f = fit_label(font_, it, shown_, scale);
  if (f.width <= 0.0f) return;
  // A label too big for its box is set smaller rather than spilling over its neighbours.
  const float k = f.fits() ? 1.0f : std::min(f.room / f.width, f.room_h / f.height);
  // One factor for all parts keeps their proportions. A width of 240 in a room of 200, with height
  // to spare, gives 0.83, the smaller of the two ratios.
  const float size = f.size * k, icon_size = f.icon_size * k, icon_w = f.icon_w * k, width = f.width * k;
  PixelRect band{it.px.x, it.px.y + dy, it.px.w, it.px.h};
  if (sr.text_top) band.h = std::min(band.h, 72.0f * scale);
  float x = band.x + (band.w - width) * 0.5f;
  const float mid = band.y + band.h * 0.5f;
  if (icon_size > 0.0f) {
    if (sr.icon == "coin")
      coin(x + icon_w * 0.5f, mid, icon_size);
    else
      icon(icon_index(sr.icon), x + icon_w * 0.5f, mid, icon_size, ink);
    // The gap must stay the 0.4 of the size that fit_label counted, or the label would no longer
    // be centred.
    x += icon_w + (shown_.empty() ? 0.0f : size * 0.4f);
  }
  if (f.lines <= 1) {
    text(PixelRect{x, band.y, width, band.h}, shown_, size, ink, false);
    return;
  }
  // Wrapped lines, each centred, the block in the middle of the band.
  const float line_h = size * 1.25f, room = width - (x - (band.x + (band.w - width) * 0.5f));
  float y = mid - line_h * static_cast<float>(f.lines) * 0.5f;
  wrap_lines(font_, shown_, size, room, [&](std::string_view line) {
    text(PixelRect{x, y, room, line_h}, line, size, ink, true);
    y += line_h;
  });
}

void UiDraw::slider(const UiItem& it, const Color& ink, float scale) {
  const Slider& s = *it.slider;
  const float range = s.max() - s.min();
  // An empty range reads as 0 rather than dividing by zero.
  const float t = range > 0.0f ? std::clamp((s.value() - s.min()) / range, 0.0f, 1.0f) : 0.0f;
  PixelRect area = it.px;
  // A named bar (an icon, a label) keeps its name at its left and the track takes the rest.
  const int index = icon_index(it.rect->icon);
  const float pad = 8.0f * scale;
  if (index >= 0) {
    const float size = area.h * 0.6f;
    icon(index, area.x + pad + size * 0.5f, area.y + area.h * 0.5f, size, ink);
    // For a bar 50 high at scale 1 the icon covers 8 to 38 and the rest starts at 42.
    area.x += size + pad * 1.5f;
    area.w -= size + pad * 1.5f;
  }
  if (it.text) {
    shown_.clear();
    it.text->shown_text(shown_);
    const float size = it.rect->font_size > 0.0f ? it.rect->font_size * scale : area.h * 0.5f;
    text(PixelRect{area.x + pad * 0.5f, area.y, area.w, area.h}, shown_, size, ink, false);
    const float w = font_.width(shown_, size) + pad * 1.5f;
    area.x += w;
    area.w -= w;
  }
  area.x += pad * 0.5f;
  // Half a pad was skipped at the left, so taking off one and a half leaves a full pad free at the
  // right.
  area.w -= pad * 1.5f;
  if (area.w <= 0.0f) return;
  const PixelRect track{area.x, area.y + area.h * 0.3f, area.w, area.h * 0.4f};
  rect(track, Color(0.08f, 0.08f, 0.1f, 0.9f), track.h * 0.5f);
  // A bar that empties turns from green through amber to red, as a health bar reads.
  const Color full = t > 0.5f    ? Color(0.3f, 0.85f, 0.35f, 1.0f)
                     : t > 0.25f ? Color(0.95f, 0.7f, 0.15f, 1.0f)
                                 : kWarn;
  // The bounds are exclusive: exactly half is amber, exactly a quarter red. At t = 0 the width is
  // zero and rect draws nothing. A slider without icon or text is a control rather than a gauge,
  // so it takes the ink colour and gets a knob.
  rect(PixelRect{track.x, track.y, track.w * t, track.h}, index >= 0 || it.text ? full : ink, track.h * 0.5f);
  if (index < 0 && !it.text) {
    const float knob = area.h * 0.8f;
    rect(PixelRect{area.x + area.w * t - knob * 0.5f, area.y + area.h * 0.1f, knob, knob}, ink, knob * 0.5f);
  }
}

// Leaves depth testing off and blending on, so a later pass that needs otherwise must set its own
// state. The batch is kept until the next begin.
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
  // A vertex array does not remember this binding, so the buffer is bound again before the upload.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(Vertex)), batch_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size()));
  glBindVertexArray(0);
}

}  // namespace convoy
