#pragma once
// The level chosen on the twenty-level screen: the class-wide `levelNo1` of that screen's script
// (`LevelHandler`, in frontend/), declared here because the level controller reads it and the level
// play sits below the front end.

#include <cstdint>

namespace convoy {

struct LevelHandlerValues {
  // The level (1 to 20) chosen last on the screen in this run of the game; 0 until one is chosen.
  int32_t levelNo1 = 0;
  // Whether the first level set's scene presents `levelNo1` rather than the stored "LevelSelected":
  // set when a level is chosen on the twenty-level screen, cleared when the mode menus are entered
  // (where the player picks by "LevelSelected"), so retries of a level chosen on the screen replay it.
  bool present_levelNo1 = false;
  // So that engine.class_values<LevelHandlerValues>() names the same values as LevelHandler's.
  using ClassValues = LevelHandlerValues;
};

}  // namespace convoy
