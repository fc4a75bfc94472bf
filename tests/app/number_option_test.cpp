// Numbers on the command line: decimal digits only, within the option's range, or refused.

#include "app/number_option.h"

#include <cstdint>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

#include "app/play_command.h"

namespace convoy {
namespace {

TEST(NumberOption, ReadsDecimalWithinItsRangeAndRefusesEverythingElse) {
  constexpr uint64_t kU64 = std::numeric_limits<uint64_t>::max();
  const std::pair<const char*, std::optional<uint64_t>> seeds[] = {
      {"0", 0},
      {"7", 7},
      {"18446744073709551615", kU64},
      {"18446744073709551616", std::nullopt},  // one past the top, which from_chars alone reports
      {"-1", std::nullopt},                    // would wrap to the top
      {"-0", std::nullopt},
      {"010", std::nullopt},  // octal to some readers, ten to others
      {"00", std::nullopt},
      {"+3", std::nullopt},
      {"0x10", std::nullopt},
      {" 3", std::nullopt},
      {"3 ", std::nullopt},
      {"3e2", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, expected] : seeds) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parse_decimal<uint64_t>(text, 0, kU64), expected);
  }
  constexpr int64_t kI64 = std::numeric_limits<int64_t>::max();
  const std::pair<const char*, std::optional<int64_t>> frames[] = {
      {"1", 1},
      {"9223372036854775807", kI64},
      {"9223372036854775808", std::nullopt},
      {"0", std::nullopt},  // below the option's least
      {"-5", std::nullopt},
  };
  for (const auto& [text, expected] : frames) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parse_decimal<int64_t>(text, 1, kI64), expected);
  }
  EXPECT_EQ(parse_decimal<int>("-12", -20, 20), -12) << "a minus sign where the range allows one";
}

TEST(NumberOption, WindowSizesAreTwoDecimalNumbersInRange) {
  const std::pair<const char*, std::optional<std::pair<int, int>>> cases[] = {
      {"1280x720", std::pair{1280, 720}}, {"64x8192", std::pair{64, 8192}},
      {"63x720", std::nullopt},           {"0640x720", std::nullopt},
      {"+640x720", std::nullopt},         {"640x", std::nullopt},
      {"640x480x2", std::nullopt},        {"640", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parse_window_size(text), expected);
  }
}

}  // namespace
}  // namespace convoy
