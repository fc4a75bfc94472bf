#pragma once
// The level chosen on the twenty-level screen: the class-wide `levelNo1` of that screen's script
// (`LevelHandler`, in frontend/), declared here because the level controller reads it and the level
// play sits below the front end.

#include <cstdint>

namespace convoy {

struct LevelHandlerValues {
  // The level (1 to 20) chosen last on the screen in this run of the game; 0 until one is chosen.
  int32_t levelNo1 = 0;
  // So that engine.class_values<LevelHandlerValues>() names the same values as LevelHandler's.
  using ClassValues = LevelHandlerValues;
};

}  // namespace convoy
