#pragma once
// The twenty-level screen ("LevelSelection"): twenty level buttons that load the first level set's
// scene by build index 3 and record the chosen level in the class-wide `levelNo1`, and the lock images
// hidden by "count1".

#include <cstdint>

#include "play/level_choice.h"
#include "runtime/script.h"

namespace convoy {

class LevelHandler : public Script {
 public:
  // Declared with the level play, which reads `levelNo1` without including the front end.
  using ClassValues = LevelHandlerValues;

  Ref<GameObject> MainLoading;
  List<Ref<GameObject>> lockImages;

  static void describe(ClassBuilder<LevelHandler>& c);
  void on_start();
  void BackCarSelections();
  // Level_1 ... Level_20, one body.
  template <int32_t N>
  void Level_() {
    choose(N);
  }

  static constexpr int32_t kLevels = 20;

 private:
  void choose(int32_t level);
};

}  // namespace convoy
