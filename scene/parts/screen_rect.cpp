/*
 * Reads and checks the layout of an interface rectangle. The fields are first stored as written,
 * with offset and size going through read_pair because they take exactly two numbers. The check
 * then refuses unknown names and unusable numbers, and derives the anchor fractions and the two
 * colours from their texts. Code that changes anchor, color_text or text_color_text later must
 * refresh the derived members itself.
 */
#include "scene/parts/screen_rect.h"

#include <cmath>

#include <fmt/format.h>

#include "scene/json_view.h"
#include "scene/registry.h"

namespace convoy {

// Matches the whole name, case included. On failure x and y are left as they were. Since y grows
// downwards, "bottom-left" gives 0 and 1.
bool parse_anchor(const std::string& name, float& x, float& y) {
  struct Anchor {
    const char* name;
    float x, y;
  };
  static constexpr Anchor kAnchors[] = {
      {"top-left", 0.0f, 0.0f},    {"top", 0.5f, 0.0f},    {"top-right", 1.0f, 0.0f},
      {"left", 0.0f, 0.5f},        {"center", 0.5f, 0.5f}, {"right", 1.0f, 0.5f},
      {"bottom-left", 0.0f, 1.0f}, {"bottom", 0.5f, 1.0f}, {"bottom-right", 1.0f, 1.0f},
  };
  for (const Anchor& a : kAnchors)
    if (name == a.name) {
      x = a.x;
      y = a.y;
      return true;
    }
  return false;
}

namespace {

// A rectangle is flat: its offset and size are two numbers each. A third (as vectors elsewhere have)
// is refused rather than quietly dropped, so a file says what is drawn.
Vec3 read_pair(const JsonView& j, FieldContext& ctx, const char* what) {
  // Exactly two elements are accepted because the loop below writes into v by index. A list of
  // three adds ", found 3" to the error; a value that is no list has no count to show.
  if (!j.is_array() || j.size() != 2)
    ctx.fail(fmt::format("expected two numbers [{}]{}", what,
                         j.is_array() ? fmt::format(", found {}", j.size()) : std::string()));
  float v[2] = {};
  j.each_element([&](std::size_t i, const JsonView& e) { v[i] = detail::read_float(e, ctx); });
  return Vec3(v[0], v[1], 0.0f);
}

}  // namespace

void ScreenRect::describe(ClassBuilder<ScreenRect>& c) {
  c.field("anchor", &ScreenRect::anchor);
  c.field("offset", "pair",
          [](ScreenRect& r, const JsonView& j, FieldContext& ctx) { r.offset = read_pair(j, ctx, "x, y"); });
  c.field("size", "pair", [](ScreenRect& r, const JsonView& j, FieldContext& ctx) {
    r.size = read_pair(j, ctx, "width, height");
  });
  c.field("color", &ScreenRect::color_text).field("textColor", &ScreenRect::text_color_text);
  c.field("fontSize", &ScreenRect::font_size).field("layer", &ScreenRect::layer);
  c.field("textTop", &ScreenRect::text_top);
  c.field("shape", &ScreenRect::shape).field("icon", &ScreenRect::icon);
  c.field("modal", &ScreenRect::modal).field("hud", &ScreenRect::hud);
  c.field("widget", &ScreenRect::widget).field("warnBelow", &ScreenRect::warn_below);
  c.check([](ScreenRect& r, FieldContext& ctx) {
    // Writes straight into the derived anchor_x and anchor_y, so testing the name and resolving it
    // are one step.
    if (!parse_anchor(r.anchor, r.anchor_x, r.anchor_y))
      ctx.fail_at("anchor",
                  fmt::format("unknown anchor \"{}\" (top-left, top, top-right, left, center, right, "
                              "bottom-left, bottom, bottom-right)",
                              r.anchor));
    if (!std::isfinite(r.offset.x) || !std::isfinite(r.offset.y))
      ctx.fail_at("offset", "the offset must be finite");
    // Phrased as what must hold and then negated, so NaN, which fails every >= comparison, is
    // refused as well. A width or height of 0 passes.
    if (!(r.size.x >= 0.0f && r.size.y >= 0.0f && std::isfinite(r.size.x) && std::isfinite(r.size.y)))
      ctx.fail_at("size", fmt::format("size [{}, {}] needs finite, non-negative width and height", r.size.x,
                                      r.size.y));
    if (!(r.font_size >= 0.0f && std::isfinite(r.font_size)))
      ctx.fail_at("fontSize", "the font size must be finite and not negative");
    if (r.shape != "box" && r.shape != "circle" && r.shape != "pad")
      ctx.fail_at("shape", fmt::format("unknown shape \"{}\" (box, circle, pad)", r.shape));
    // An empty widget is valid and means that no gauge is drawn.
    if (!r.widget.empty() && r.widget != "speedometer" && r.widget != "minimap" && r.widget != "failReason")
      ctx.fail_at("widget",
                  fmt::format("unknown widget \"{}\" (speedometer, minimap, failReason)", r.widget));
    // Just finiteness is required here, so a negative threshold is accepted.
    if (!std::isfinite(r.warn_below)) ctx.fail_at("warnBelow", "the warning threshold must be finite");
    // The colours are parsed once here, and the error carries the name of the field at fault.
    r.color = checked_color(r.color_text, "color", ctx);
    r.text_color = checked_color(r.text_color_text, "textColor", ctx);
  });
}

}  // namespace convoy
