#pragma once
// Colours as scene files write them: "#rrggbb" or "#rrggbbaa", read into linear 0..1 channels.

#include <optional>
#include <string_view>

#include <glm/vec4.hpp>

namespace convoy {

class FieldContext;
using Color = glm::vec4;

// Nothing for text that is not '#' and six or eight hex digits; an empty string is no colour either.
std::optional<Color> parse_color(std::string_view text);
// For a part's check: the colour, or the loader's error naming `field`.
Color checked_color(std::string_view text, const char* field, FieldContext& ctx);

}  // namespace convoy
