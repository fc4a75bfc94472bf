#pragma once
// The interface's icons by name: glyphs of Debian's Font Awesome (fonts-font-awesome), looked up by the
// names scenes give a ScreenRect's `icon`. Names stay the game's own so that a scene never depends on
// the font's numbering.

#include <cstdint>
#include <span>
#include <string_view>

namespace convoy {

struct IconGlyph {
  std::string_view name;
  uint32_t codepoint;
};

// Every icon a scene may name, in a fixed order (the font bakes them in this order).
std::span<const IconGlyph> icon_glyphs();
// The index of a named icon in icon_glyphs(), or -1 for an unknown name (and "").
int icon_index(std::string_view name);

}  // namespace convoy
