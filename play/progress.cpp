/*
 * Formats keys and floats and does integer arithmetic that clamps at the int32_t limits; the
 * functions are independent and share no state.
 */
#include "play/progress.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include <fmt/format.h>

namespace convoy {

std::string keys::unlock_key(std::string_view prefix, int32_t level) {
  return fmt::format("{}{}", prefix, level);
}

std::string general_text(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // The longest result is 13 characters, as in -1.234567E+38, so the buffer never truncates.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(value));
  return buf;
}

int32_t saturating_add(int32_t a, int32_t b) {
  const int64_t s = static_cast<int64_t>(a) + b;
  if (s > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (s < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(s);
}

int32_t truncate_to_int(float value) {
  if (std::isnan(value)) return 0;
  // 2147483648 is exact as a float while 2147483647 is not; casting a value this large would be
  // undefined.
  if (value >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

}  // namespace convoy
