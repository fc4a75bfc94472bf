/*
 * Holds the fixed table that ties icon names to code points, and hands it out whole or finds a
 * name's place in it. That place is what Font::icon expects, because Font bakes its icons in this
 * table's order.
 */
#include "window/icons.h"

namespace convoy {

namespace {

// Font Awesome 4.7 code points.
constexpr IconGlyph kIcons[] = {
    {"pause", 0xf04c},    {"play", 0xf04b},    {"home", 0xf015},     {"retry", 0xf01e},  {"next", 0xf051},
    {"sound", 0xf028},    {"mute", 0xf026},    {"clock", 0xf017},    {"heart", 0xf004},  {"speed", 0xf0e4},
    {"flag", 0xf11e},     {"lock", 0xf023},    {"nitro", 0xf0e7},    {"flip", 0xf021},   {"slow", 0xf252},
    {"left", 0xf053},     {"right", 0xf054},   {"gas", 0xf102},      {"brake", 0xf103},  {"close", 0xf00d},
    {"check", 0xf00c},    {"star", 0xf005},    {"car", 0xf1b9},      {"truck", 0xf0d1},  {"cart", 0xf07a},
    {"user", 0xf007},     {"snow", 0xf2dc},    {"sun", 0xf185},      {"quit", 0xf011},   {"video", 0xf03d},
    {"rate", 0xf164},     {"levels", 0xf009},  {"back", 0xf060},     {"target", 0xf05b}, {"cargo", 0xf1b3},
    {"marker", 0xf041},   {"info", 0xf05a},    {"trophy", 0xf091},   {"gift", 0xf06b},   {"bomb", 0xf1e2},
    {"soldiers", 0xf0c0}, {"warning", 0xf071}, {"menu", 0xf0c9},     {"games", 0xf11b},  {"shield", 0xf132},
    {"ad", 0xf0a1},       {"upload", 0xf093},  {"download", 0xf019},
};

}  // namespace

// The span views static storage, so it stays valid for the whole run.
std::span<const IconGlyph> icon_glyphs() { return kIcons; }

// Compares exactly, case included, from the front: "pause" gives 0 and "play" 1. Font::icon and
// icon_width accept the -1 of an unknown name and treat it as no icon.
int icon_index(std::string_view name) {
  if (name.empty()) return -1;
  for (int i = 0; i < static_cast<int>(std::size(kIcons)); ++i)
    if (kIcons[i].name == name) return i;
  return -1;
}

}  // namespace convoy
