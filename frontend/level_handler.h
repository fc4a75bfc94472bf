#pragma once
// The twenty-level selection screen. For now it holds the class-wide level choice that the level
// controllers read; its screen operations come with the selection screen itself.

#include <cstdint>

#include "runtime/engine.h"

namespace convoy {

class LevelHandler : public Script {
 public:
  struct ClassValues {
    // The level (1 to 20) chosen last on the screen in this run of the game; 0 until one is chosen.
    int32_t levelNo1 = 0;
  };
};

}  // namespace convoy
