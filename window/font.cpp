/*
 * Bakes text glyphs and icons into one single-channel atlas with stb_truetype, then turns the
 * packed boxes into quads and widths at the size asked for. load has to succeed first, because
 * glyph indexes glyphs_ without checking that it is filled. Text is packed before the icons in the
 * same context, so icons get the room it left, and a failure to bake them leaves the text usable.
 */
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
// stb_rect_pack before stb_truetype: the packer then places glyphs tightly instead of in rows.
#include "window/font.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "window/icons.h"

namespace convoy {

namespace {

// Files that cannot be opened or hold nothing are passed over; an empty result means none could be
// read.
std::vector<unsigned char> read_first(const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    std::ifstream in(file, std::ios::binary);
    if (!in) continue;
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!data.empty()) return data;
  }
  return {};
}

}  // namespace

bool Font::load(const std::vector<std::string>& files, const std::vector<std::string>& icon_files,
                std::string& error) {
  atlas_.assign(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
  // The last rows stay out of the packing: they hold the white block.
  stbtt_pack_context pack;
  // The height given is 8 rows short, so glyphs stay within rows 0 to 1015, and one pixel of
  // padding keeps neighbours apart.
  if (!stbtt_PackBegin(&pack, atlas_.data(), kAtlasSize, kAtlasSize - 8, kAtlasSize, 1, nullptr)) {
    error = "cannot bake the font atlas";
    return false;
  }
  bool text = false;
  glyphs_.assign(kCount, {});
  for (const std::string& file : files) {
    const std::vector<unsigned char> data = read_first({file});
    if (data.empty()) continue;
    stbtt_pack_range range{kBakeSize, kFirst, nullptr, kCount, glyphs_.data(), 0, 0};
    if (stbtt_PackFontRanges(&pack, data.data(), 0, &range, 1)) {
      text = true;
      break;
    }
  }
  icon_glyphs_.clear();
  if (text) {
    const std::vector<unsigned char> data = read_first(icon_files);
    // Kept in icon_glyphs() order, so an icon's index there is also its index in icon_glyphs_.
    std::vector<int> codepoints;
    for (const IconGlyph& g : icon_glyphs()) codepoints.push_back(static_cast<int>(g.codepoint));
    std::vector<stbtt_packedchar> baked(codepoints.size());
    stbtt_pack_range range{
        kIconBakeSize, 0, codepoints.data(), static_cast<int>(codepoints.size()), baked.data(), 0, 0};
    if (!data.empty() && stbtt_PackFontRanges(&pack, data.data(), 0, &range, 1))
      icon_glyphs_ = std::move(baked);
  }
  stbtt_PackEnd(&pack);
  if (!text) {
    error = "no usable font among";
    for (const std::string& f : files) error += " " + f;
    error += " (Debian's fonts-dejavu-core provides them)";
    return false;
  }
  // A white 4x4 block in the last rows, which packing left empty; its centre is sampled for fills.
  for (int y = kAtlasSize - 4; y < kAtlasSize; ++y)
    for (int x = 0; x < 4; ++x) atlas_[static_cast<std::size_t>(y) * kAtlasSize + x] = 255;
  return true;
}

GlyphQuad Font::quad_of(const stbtt_packedchar& g, float pen, float scale) {
  GlyphQuad q;
  q.x0 = pen + g.xoff * scale;
  q.y0 = g.yoff * scale;
  q.x1 = pen + g.xoff2 * scale;
  q.y1 = g.yoff2 * scale;
  q.u0 = static_cast<float>(g.x0) / kAtlasSize;
  q.v0 = static_cast<float>(g.y0) / kAtlasSize;
  q.u1 = static_cast<float>(g.x1) / kAtlasSize;
  q.v1 = static_cast<float>(g.y1) / kAtlasSize;
  return q;
}

const stbtt_packedchar& Font::glyph(char ch) const {
  const int c = static_cast<unsigned char>(ch);
  // The cast to unsigned char keeps bytes from 128 up from turning negative; each byte of a
  // multi-byte UTF-8 character becomes its own '?'.
  return glyphs_[static_cast<std::size_t>(c >= kFirst && c < kFirst + kCount ? c - kFirst : '?' - kFirst)];
}

float Font::width(std::string_view text, float size) const {
  float w = 0.0f;
  for (char ch : text) w += glyph(ch).xadvance;
  // Advances are in pixels at kBakeSize, so size 24 halves them.
  return w * size / kBakeSize;
}

bool Font::icon(int index, float size, GlyphQuad& out) const {
  if (index < 0 || index >= static_cast<int>(icon_glyphs_.size())) return false;
  const stbtt_packedchar& g = icon_glyphs_[static_cast<std::size_t>(index)];
  // Scaled so the glyph's own box is `size` high whatever the font's em, centred on the line.
  const float h = std::max(1.0f, g.yoff2 - g.yoff);
  const float scale = size / h;
  out = quad_of(g, -g.xoff * scale, scale);
  const float mid = (out.y0 + out.y1) * 0.5f;
  // Moves the box to run from -size to 0: at size 20 a box from -18 to 2 has mid -8, so 2 is taken
  // off both ends, giving -20 to 0.
  out.y0 -= mid + size * 0.5f;
  out.y1 -= mid + size * 0.5f;
  return true;
}

float Font::icon_width(int index, float size) const {
  if (index < 0 || index >= static_cast<int>(icon_glyphs_.size())) return 0.0f;
  const stbtt_packedchar& g = icon_glyphs_[static_cast<std::size_t>(index)];
  return (g.xoff2 - g.xoff) * size / std::max(1.0f, g.yoff2 - g.yoff);
}

}  // namespace convoy
