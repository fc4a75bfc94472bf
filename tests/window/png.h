#pragma once
// Reading what the window showed: a PNG's pixels, and colour comparisons with a tolerance, since GL
// rounds and blends.

#include <cstdlib>
#include <filesystem>

#include <stb/stb_image.h>

namespace convoy::test {

struct Rgb {
  int r, g, b;
};

class Png {
 public:
  explicit Png(const std::filesystem::path& file) { data_ = stbi_load(file.c_str(), &w_, &h_, nullptr, 3); }
  ~Png() { stbi_image_free(data_); }
  Png(const Png&) = delete;
  Png& operator=(const Png&) = delete;
  bool ok() const { return data_ != nullptr; }
  int width() const { return w_; }
  Rgb at(int x, int y) const {
    const unsigned char* p = data_ + (static_cast<std::size_t>(y) * w_ + x) * 3;
    return {p[0], p[1], p[2]};
  }

 private:
  unsigned char* data_ = nullptr;
  int w_ = 0, h_ = 0;
};

inline bool near(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}
// `fill` at `alpha` over `under`, as the interface blends it.
inline Rgb over(Rgb fill, double alpha, Rgb under) {
  auto mix = [&](int f, int u) { return static_cast<int>(f * alpha + u * (1 - alpha) + 0.5); };
  return {mix(fill.r, under.r), mix(fill.g, under.g), mix(fill.b, under.b)};
}
// The vehicle's colour under the sun: a darker or lighter shade of the same hue.
inline bool shade_of(Rgb px, Rgb colour) {
  for (double k = 0.4; k <= 1.05; k += 0.01)
    if (near(px,
             Rgb{static_cast<int>(colour.r * k), static_cast<int>(colour.g * k),
                 static_cast<int>(colour.b * k)},
             6))
      return true;
  return false;
}

}  // namespace convoy::test
