#pragma once
// What a run played, in one line for the person who ran it ("level 1 won in 3.0 s: 400 coins, level
// 2 unlocked"). It is read from what the run observed after every frame: the live level controller and
// its outcome panels, the game clock, and the progress store's keys at the level's start and at its
// outcome; nothing in it is assumed from the scenario.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "play/level_controller.h"
#include "store/progress_store.h"

namespace convoy {

class PlayWatch {
 public:
  // Looks at the engine after a frame: a level controller that just started, or whose complete or
  // failed panel just came up.
  void after_frame(Engine& engine);
  // The run in words: each level won or failed in order, else where the run ended.
  std::string summary(Engine& engine) const;
  // The latest level's outcome once it has one: whether it was won, and its game time in seconds.
  std::optional<std::pair<bool, double>> last_outcome() const {
    if (outcomes_.empty() || !(level_.won || level_.failed)) return std::nullopt;
    return std::pair(outcomes_.back().won, outcomes_.back().seconds);
  }

 private:
  struct Level {
    bool snow = false;
    int32_t number = 0;
    double started = 0.0;           // game time at the start of the level's first frame
    std::vector<StoreEntry> store;  // the store as the level started
    bool won = false, failed = false;
  };
  struct Outcome {
    bool won = false;
    bool snow = false;
    int32_t number = 0;
    double seconds = 0.0;
    int32_t coins = 0;
    std::vector<int32_t> unlocked;  // levels of the same set unlocked during the level
  };

  template <class Controller>
  void watch(Engine& engine, Ref<Controller>& tracked, bool snow);
  void finish(Engine& engine, bool won);

  Ref<GameHandler> first_;
  Ref<GameHandler1> snow_;
  Level level_;
  std::vector<Outcome> outcomes_;
};

}  // namespace convoy
