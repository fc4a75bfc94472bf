/*
 * Parses the text of a window size into a width and a height.
 */
#include "app/play_command.h"

#include <charconv>

namespace convoy {

std::optional<std::pair<int, int>> parse_window_size(const std::string& text) {
  const auto x = text.find('x');
  if (x == std::string::npos) return std::nullopt;
  int w = 0, h = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [wp, we] = std::from_chars(begin, begin + x, w);
  auto [hp, he] = std::from_chars(begin + x + 1, end, h);
  // Both numbers must use up their whole side of the 'x', so "1280x720p", "x720" and "1280 x720"
  // are refused.
  if (we != std::errc() || he != std::errc() || wp != begin + x || hp != end) return std::nullopt;
  constexpr int kMin = 64, kMax = 8192;
  if (w < kMin || h < kMin || w > kMax || h > kMax) return std::nullopt;
  return std::pair{w, h};
}

}  // namespace convoy
