/*
 * Turns colour text into four float channels, and for part checks turns a failed parse into a
 * loader error on the named field.
 */
#include "scene/parts/color.h"

#include <fmt/format.h>

#include "scene/registry.h"

namespace convoy {

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<Color> parse_color(std::string_view text) {
  // The length is tested first, so text[0] is never read from an empty view.
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
  float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  // Six digits give three rounds and leave alpha at 1; eight give four. "#ff8000" becomes 255/255,
  // 128/255 (8 * 16 + 0), 0 and alpha 1.
  for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    const int hi = hex_digit(text[1 + 2 * i]), lo = hex_digit(text[2 + 2 * i]);
    if (hi < 0 || lo < 0) return std::nullopt;
    channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color(channels[0], channels[1], channels[2], channels[3]);
}

Color checked_color(std::string_view text, const char* field, FieldContext& ctx) {
  const auto parsed = parse_color(text);
  if (!parsed) ctx.fail_at(field, fmt::format("\"{}\" is not a colour \"#rrggbb\" or \"#rrggbbaa\"", text));
  // fail_at does not return, so parsed holds a value here.
  return *parsed;
}

}  // namespace convoy
