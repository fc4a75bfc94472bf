/*
 * Checks the number and key helpers with tables of values, and the coin counter script with a
 * small engine. The helpers are plain functions and need no engine. The counter tests put a total
 * in the engine's store, let the script copy it into its class-wide value and its label, and then
 * read both.
 */
#include "play/progress.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "play/coin_counter.h"
#include "tests/play/play_fixture.h"

namespace convoy {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(GeneralText, ShortestFormWithUpToSevenDigits) {
  struct Row {
    float value;
    const char* text;
  };
  // Seven significant digits are kept, so 12345678 rounds to 1.234568E+07. The exponent form
  // starts at 1e7 and at 1e-5, while 1234567 and 0.0001 stay plain. 33.33333f and 100/3 are
  // different floats with the same text, so the text does not identify a value exactly.
  const Row rows[] = {
      {85.0f, "85"},
      {79.5f, "79.5"},
      {1e7f, "1E+07"},
      {12345678.0f, "1.234568E+07"},
      {1234567.0f, "1234567"},
      {1e-5f, "1E-05"},
      {0.0001f, "0.0001"},
      {33.33333f, "33.33333"},
      {100.0f / 3.0f, "33.33333"},
      {-79.5f, "-79.5"},
      {0.0f, "0"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {kInf, "Infinity"},
      {-kInf, "-Infinity"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(general_text(row.value), row.text);
  }
}

TEST(SaturatingAdd, StopsAtThe32BitLimits) {
  struct Row {
    int32_t a, b, sum;
  };
  // Numbers of opposite sign cannot overflow, so the two limits add up to a plain -1 with no
  // clamping.
  for (const Row row : {Row{400, 11000, 11400}, Row{kMax, 1, kMax}, Row{kMax - 5, 50, kMax},
                        Row{kMin, -1, kMin}, Row{kMax, kMin, -1}, Row{-5, 3, -2}}) {
    SCOPED_TRACE(::testing::Message() << row.a << " + " << row.b);
    EXPECT_EQ(saturating_add(row.a, row.b), row.sum);
  }
}

TEST(TruncateToInt, TruncatesTowardZeroAndSaturates) {
  struct Row {
    float value;
    int32_t result;
  };
  // Converting NaN or an out-of-range float to an int is undefined in C++, so these cases need
  // handling before the cast. 2147483648 is one above the limit and clamps; floats just below it
  // are 128 apart, so the next one down, 2147483520, converts unchanged.
  const Row rows[] = {
      {125.7f, 125},
      {-1.9f, -1},
      {-0.5f, 0},
      {3e9f, kMax},
      {-3e9f, kMin},
      {2147483648.0f, kMax},
      {-2147483648.0f, kMin},
      {std::nextafter(2147483648.0f, 0.0f), 2147483520},
      {kInf, kMax},
      {-kInf, kMin},
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(truncate_to_int(row.value), row.result);
  }
}

// Because the digits follow the prefix directly, the second set's level 2 and the first set's
// level 12 both give "Level12".
TEST(UnlockKey, PrefixThenDecimalDigits) {
  EXPECT_EQ(keys::unlock_key(keys::kLevelPrefix, 4), "Level4");
  EXPECT_EQ(keys::unlock_key(keys::kLevelPrefix, 1), "Level1");
  EXPECT_EQ(keys::unlock_key(keys::kLevelPrefix, kMax), "Level2147483647");
  // The two sets share key space.
  EXPECT_EQ(keys::unlock_key(keys::kLevel1Prefix, 2), keys::unlock_key(keys::kLevelPrefix, 12));
}

TEST(CoinCounter, LoadsAndShowsTheStoredTotal) {
  Engine e(test::play_options());
  e.store().set_int("Coincount", 250);
  GameObject& object = e.create_object("Coins");
  Text& label = object.add<Text>();
  COINcOUNTER& counter = e.add_script<COINcOUNTER>(object);
  e.step(0.25f);
  EXPECT_EQ(label.text, "250");
  EXPECT_EQ(e.class_values<COINcOUNTER>().Coincount, 250);
  EXPECT_EQ(e.class_values<COINcOUNTER>().instance.get(), &counter);

  e.store().set_int("Coincount", 260);
  EXPECT_EQ(label.text, "250");  // a copy, reloaded only on request
  ASSERT_TRUE(e.invoke(object, "COINcOUNTER", "UpdateCoins"));
  EXPECT_EQ(label.text, "260");
  EXPECT_EQ(e.class_values<COINcOUNTER>().Coincount, 260);
}

TEST(CoinCounter, UpdateBeforeFirstActivationShowsTheStoredTotal) {
  Engine e(test::play_options());
  e.store().set_int("Coincount", 70);
  // The object starts hidden, so the counter's start hook has not run when UpdateCoins is called.
  // The operation must read the store itself and not rely on an earlier load.
  GameObject& object = e.create_object("Coins", {}, false);
  Text& label = object.add<Text>();
  e.add_script<COINcOUNTER>(object);
  e.activate_constructed();
  ASSERT_TRUE(e.invoke(object, "COINcOUNTER", "UpdateCoins"));
  EXPECT_EQ(label.text, "70");
  EXPECT_EQ(e.class_values<COINcOUNTER>().Coincount, 70);
}

// The engine turns the missing Text into one error line that names the class and hook, and the
// step still returns.
TEST(CoinCounter, ObjectWithoutALabelIsAFaultNotACrash) {
  Engine e(test::play_options());
  e.add_script<COINcOUNTER>(e.create_object("Coins"));
  e.step(0.25f);
  ASSERT_EQ(e.log().error.lines().size(), 1u);
  EXPECT_THAT(e.log().error.lines()[0], ::testing::HasSubstr("COINcOUNTER.on_start"));
}

}  // namespace
}  // namespace convoy
