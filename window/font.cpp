#define STB_TRUETYPE_IMPLEMENTATION
#include "window/font.h"

#include <fstream>
#include <iterator>

namespace convoy {

bool Font::load(const std::vector<std::string>& files, std::string& error) {
  for (const std::string& file : files) {
    std::ifstream in(file, std::ios::binary);
    if (!in) continue;
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    atlas_.assign(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
    const int rows = stbtt_BakeFontBitmap(data.data(), 0, kBakeSize, atlas_.data(), kAtlasSize, kAtlasSize,
                                          kFirst, kCount, glyphs_.data());
    if (rows <= 0 || rows > kAtlasSize - 4) continue;  // not a font, or the atlas was too small
    // A white 4x4 block in the last rows, which baking left empty; its centre is sampled for fills.
    for (int y = kAtlasSize - 4; y < kAtlasSize; ++y)
      for (int x = 0; x < 4; ++x) atlas_[static_cast<std::size_t>(y) * kAtlasSize + x] = 255;
    return true;
  }
  error = "no usable font among";
  for (const std::string& f : files) error += " " + f;
  error += " (Debian's fonts-dejavu-core provides them)";
  return false;
}

const stbtt_bakedchar& Font::glyph(char ch) const {
  const int c = static_cast<unsigned char>(ch);
  return glyphs_[static_cast<std::size_t>(c >= kFirst && c < kFirst + kCount ? c - kFirst : '?' - kFirst)];
}

float Font::width(std::string_view text, float size) const {
  float w = 0.0f;
  for (char ch : text) w += glyph(ch).xadvance;
  return w * size / kBakeSize;
}

}  // namespace convoy
