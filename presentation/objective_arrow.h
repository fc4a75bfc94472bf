#pragma once
// The objective arrow: turns toward the nearest mission target of the level, snapping to targets
// tagged "aim1" and turning smoothly toward those tagged "aim"; with no target left it hides itself
// on the levels its list names.

#include <array>
#include <cstdint>

#include "runtime/script.h"

namespace convoy {

class aim : public Script {
 public:
  // The values of "LevelNumber" on which the arrow hides once no target is left.
  static constexpr std::array<int32_t, 11> kHiddenOnLevels{2, 3, 4, 6, 7, 11, 12, 13, 15, 16, 20};
  static constexpr float kTurnRate = 5.0f;  // times the frame time, per nearer target

  Ref<GameObject> CubeArrow;

  static void describe(ClassBuilder<aim>& c) {
    c.field("CubeArrow", &aim::CubeArrow).op("cubeoff", &aim::cubeoff);
  }
  void on_late_frame();
  void cubeoff() { CubeArrow->set_active(false); }

 private:
  // Walks the targets tagged so; `turn` turns the arrow toward each strictly nearer one.
  template <class Turn>
  void walk(std::string_view tag, Turn turn);
  std::vector<GameObject*> targets_;  // reused, so an idle frame allocates nothing
};

}  // namespace convoy
