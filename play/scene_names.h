#pragma once
// The scenes the game's scripts load by name. Each must be in scenes/build.json; a test checks them
// against it, so a renamed scene fails the suite rather than a button in play.

#include <array>
#include <string_view>

namespace convoy::scene_names {

inline constexpr std::string_view kMyMenu = "MyMenu";
inline constexpr std::string_view kMainMenu = "MainMenu";
inline constexpr std::string_view kLevelSelection1 = "LevelSelection 1";
inline constexpr std::string_view kMyGaMe = "MyGaMe";
inline constexpr std::string_view kMyGaMe1 = "MyGaMe 1";
inline constexpr std::string_view kCarSelection = "CarSelection";
inline constexpr std::string_view kLevelSelection = "LevelSelection";
// The first level set's scene is also loaded by this build index.
inline constexpr int kFirstLevelSetIndex = 3;

inline constexpr std::array kAll{kMyMenu,  kMainMenu,     kLevelSelection1, kMyGaMe,
                                 kMyGaMe1, kCarSelection, kLevelSelection};

}  // namespace convoy::scene_names
