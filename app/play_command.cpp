/*
 * Splits a window size such as "1280x720" at its first x; a second x ends up in the height, where
 * parse_decimal refuses it as a non-digit.
 */
#include "app/play_command.h"

#include <string_view>

#include "app/number_option.h"

namespace convoy {

std::optional<std::pair<int, int>> parse_window_size(const std::string& text) {
  const auto x = text.find('x');
  if (x == std::string::npos) return std::nullopt;
  constexpr int kMin = 64, kMax = 8192;
  const std::string_view all(text);
  const auto w = parse_decimal(all.substr(0, x), kMin, kMax);
  const auto h = parse_decimal(all.substr(x + 1), kMin, kMax);
  if (!w || !h) return std::nullopt;
  return std::pair{*w, *h};
}

}  // namespace convoy
