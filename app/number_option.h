#pragma once
// Whole numbers given on the command line: read in decimal only, with their range checked, so that a
// seed of -1 never wraps around, 010 never means eight and a count too large for its type never passes
// as some other count.

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace convoy {

// text as a number of type T within [min, max]: digits only, a minus sign first where min is below 0,
// and no leading zero (which other tools read as octal). Nothing for anything else.
template <typename T>
std::optional<T> parse_decimal(std::string_view text, T min, T max) {
  const std::string_view digits = !text.empty() && text[0] == '-' ? text.substr(1) : text;
  if (digits.empty() || (digits.size() > 1 && digits[0] == '0')) return std::nullopt;
  if (digits.size() < text.size() && min >= 0) return std::nullopt;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  if (error != std::errc() || end != text.data() + text.size() || value < min || value > max) {
    return std::nullopt;
  }
  return value;
}

// What to tell someone whose number parse_decimal refused.
template <typename T>
std::string decimal_expected(T min, T max) {
  return fmt::format("write a whole number from {} to {} in decimal digits, with no leading zero", min, max);
}

}  // namespace convoy
