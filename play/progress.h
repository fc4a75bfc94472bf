#pragma once
// The progress-store keys the game reads and writes, and the small number rules shared by the scripts
// that use them: unlock keys, the general text form of floats, and integer arithmetic that cannot
// overflow.

#include <cstdint>
#include <string>
#include <string_view>

namespace convoy::keys {

inline constexpr std::string_view kCoincount = "Coincount";
inline constexpr std::string_view kLevelSelected = "LevelSelected";
inline constexpr std::string_view kLevelSelected1 = "LevelSelected1";
inline constexpr std::string_view kCount1 = "count1";
inline constexpr std::string_view kCar = "Car";
inline constexpr std::string_view kUnlock = "Unlock";
inline constexpr std::string_view kEnv = "Env";
inline constexpr std::string_view kAgree = "Agree";
inline constexpr std::string_view kPanel = "panel";
inline constexpr std::string_view kScore = "Score";
inline constexpr std::string_view kRemoveAD = "RemoveAD";
inline constexpr std::string_view kLevelNumber = "LevelNumber";
inline constexpr std::string_view kPlayerSelect = "PlayerSelect";
inline constexpr std::string_view kCharacter = "Character";
inline constexpr std::string_view kPlayer = "Player";
inline constexpr std::string_view kMyPostitionX = "MyPostitionX";
inline constexpr std::string_view kMyPostitionY = "MyPostitionY";
inline constexpr std::string_view kMyPostitionZ = "MyPostitionZ";
inline constexpr std::string_view kMyRotationX = "MyRotationX";
inline constexpr std::string_view kMyRotationY = "MyRotationY";
inline constexpr std::string_view kMyRotationZ = "MyRotationZ";

// Unlock-key prefixes of the two level sets. They share key space: "Level1" + "2" is "Level" + "12".
inline constexpr std::string_view kLevelPrefix = "Level";
inline constexpr std::string_view kLevel1Prefix = "Level1";

// The prefix followed by the decimal digits of the level number.
std::string unlock_key(std::string_view prefix, int32_t level);

}  // namespace convoy::keys

namespace convoy {

// A float in its general text form: the shortest form with up to seven significant digits, an
// upper-case E in exponents, and "Infinity", "-Infinity" and "NaN" for the non-finite values.
std::string general_text(float value);

// Sums that stop at the 32-bit limits instead of wrapping into the other sign.
int32_t saturating_add(int32_t a, int32_t b);
// Truncation toward zero that saturates beyond the 32-bit range (and gives 0 for NaN).
int32_t truncate_to_int(float value);

}  // namespace convoy
