#pragma once
// A TrueType font baked once into a one-channel atlas (printable ASCII; anything else shows as '?'),
// the interface's icons from an icon font beside it, and the glyph quads of a line of text or of an
// icon at any size. The atlas keeps a white corner so solid shapes, text and icons share one texture
// and one draw.

#include <string>
#include <string_view>
#include <vector>

#include <stb/stb_truetype.h>

namespace convoy {

struct GlyphQuad {
  float x0, y0, x1, y1;  // pixels, y down, relative to the pen start on the baseline
  float u0, v0, u1, v1;
};

class Font {
 public:
  static constexpr int kAtlasSize = 1024;
  static constexpr float kBakeSize = 48.0f;
  static constexpr float kIconBakeSize = 56.0f;
  static constexpr int kFirst = 32, kCount = 95;

  // The first of the text files that reads and bakes (false with the reason otherwise), and the
  // icons from the first icon file that reads; without one, icons() is false and icons draw nothing.
  bool load(const std::vector<std::string>& files, const std::vector<std::string>& icon_files,
            std::string& error);
  // Text alone, without icons.
  bool load(const std::vector<std::string>& files, std::string& error) { return load(files, {}, error); }
  const std::vector<unsigned char>& atlas() const { return atlas_; }
  bool icons() const { return !icon_glyphs_.empty(); }
  // Texture coordinates of a solid white texel.
  float white_u() const { return 2.0f / kAtlasSize; }
  float white_v() const { return (kAtlasSize - 2.0f) / kAtlasSize; }

  float width(std::string_view text, float size) const;
  // Calls out(quad) for each glyph of `text` set at `size` pixels.
  template <class F>
  void layout(std::string_view text, float size, F&& out) const {
    const float scale = size / kBakeSize;
    float pen = 0.0f;
    for (char ch : text) {
      const stbtt_packedchar& g = glyph(ch);
      out(quad_of(g, pen, scale));
      pen += g.xadvance * scale;
    }
  }
  // An icon (an index of icon_glyphs()) set `size` pixels high, its box's left edge at the pen start
  // and its middle on the line `size / 2` above the baseline; false when there is no such icon.
  bool icon(int index, float size, GlyphQuad& out) const;
  float icon_width(int index, float size) const;
  // The height above the baseline of capital letters at `size`, to centre a line.
  float cap_height(float size) const { return 0.72f * size; }

 private:
  const stbtt_packedchar& glyph(char ch) const;
  static GlyphQuad quad_of(const stbtt_packedchar& g, float pen, float scale);
  std::vector<unsigned char> atlas_;
  std::vector<stbtt_packedchar> glyphs_, icon_glyphs_;
};

}  // namespace convoy
