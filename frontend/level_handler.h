#pragma once
// The twenty-level selection screen. For now it holds the class-wide level choice that the level
// controllers read; its screen operations come with the selection screen itself.

#include <cstdint>

#include "play/level_choice.h"
#include "runtime/engine.h"

namespace convoy {

class LevelHandler : public Script {
 public:
  using ClassValues = LevelHandlerValues;
};

}  // namespace convoy
