#pragma once
// Finish triggers: when the player's vehicle reaches the mission's destination they wait one second
// of game time and then win the level through the controller on the object tagged "Win".

#include "play/level_controller.h"
#include "runtime/script.h"

namespace convoy {

// Wins the level through the `Controller` part of `win` (the object tagged "Win"), kept in `temp`.
template <class Controller>
void win_through(GameObject* win, Ref<GameObject>& temp) {
  temp = win;
  if (!win) throw_fault("no shown object is tagged \"Win\"");
  win->get<Controller>().WinLevel();
}

// Fires on "Pass" and wins through `Controller` (GameHandler or GameHandler1) one second later.
template <class Self, class Controller>
class LevelCompleteBase : public Script {
 public:
  struct ClassValues {
    Ref<Self> _instance;
  };
  Ref<GameObject> temp;

  static void describe(ClassBuilder<Self>& c) { c.op("completecall", &LevelCompleteBase::completecall); }
  void on_start() { this->template values<Self>()._instance = static_cast<Self*>(this); }
  void on_trigger_enter(GameObject& other) {
    if (other.tag() != "Pass") return;
    log("Level COmpleted");
    call_later("completecall", 1.0);
  }
  void completecall() { win_through<Controller>(find_with_tag("Win"), temp); }
};

class LevelComplete : public LevelCompleteBase<LevelComplete, GameHandler> {};
class LevelComplete1 : public LevelCompleteBase<LevelComplete1, GameHandler1> {};

// Fires on "Vehicle", switches its own volume off and wins through GameHandler one second later.
class GameEnd : public Script {
 public:
  Ref<GameObject> temp;

  static void describe(ClassBuilder<GameEnd>& c) {
    c.op("end", &GameEnd::end).op("WonGame", &GameEnd::WonGame);
  }
  void on_trigger_enter(GameObject& other);
  void end() { WonGame(); }
  void WonGame() { win_through<GameHandler>(find_with_tag("Win"), temp); }
};

}  // namespace convoy
