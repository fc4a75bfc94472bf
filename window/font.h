#pragma once
// A TrueType font baked once into a one-channel atlas (printable ASCII; anything else shows as '?'),
// and the glyph quads of a line of text at any size. The atlas keeps a white corner so solid
// rectangles and text share one texture and one draw.

#include <array>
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
  static constexpr int kAtlasSize = 512;
  static constexpr float kBakeSize = 40.0f;
  static constexpr int kFirst = 32, kCount = 95;

  // The first of the files that reads and bakes; false with the reason otherwise.
  bool load(const std::vector<std::string>& files, std::string& error);
  const std::vector<unsigned char>& atlas() const { return atlas_; }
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
      const stbtt_bakedchar& g = glyph(ch);
      GlyphQuad q;
      q.x0 = pen + g.xoff * scale;
      q.y0 = g.yoff * scale;
      q.x1 = q.x0 + static_cast<float>(g.x1 - g.x0) * scale;
      q.y1 = q.y0 + static_cast<float>(g.y1 - g.y0) * scale;
      q.u0 = static_cast<float>(g.x0) / kAtlasSize;
      q.v0 = static_cast<float>(g.y0) / kAtlasSize;
      q.u1 = static_cast<float>(g.x1) / kAtlasSize;
      q.v1 = static_cast<float>(g.y1) / kAtlasSize;
      out(q);
      pen += g.xadvance * scale;
    }
  }
  // The height above the baseline of capital letters at `size`, to centre a line.
  float cap_height(float size) const { return 0.72f * size; }

 private:
  const stbtt_bakedchar& glyph(char ch) const;
  std::vector<unsigned char> atlas_;
  std::array<stbtt_bakedchar, kCount> glyphs_{};
};

}  // namespace convoy
