#pragma once
// Failure triggers: volumes and collisions that end a mission when something goes wrong (an item in
// a zone it must not reach, a head crash, armed ground, a fall). Each waits its delay of game time and
// then calls one operation of the live level controller or of the mission timer. `Failed1`, despite
// its name, wins the level.

#include <cstdint>
#include <string_view>

#include "play/level_controller.h"
#include "runtime/script.h"

namespace convoy {

// What tells the once-only triggers `Failed`, `Failed1` and `Failed2` apart.
struct OnceOnlyRule {
  std::string_view tag;                    // the entering object's tag that counts
  std::string_view line;                   // the debug line of the first entry
  std::string_view op;                     // the own operation scheduled one second later
  LiveControllerFn controller;             // the controller both operations reach
  void (LevelController::*failed_call)();  // what LevelFailedCall does there
};

// Fires on the first matching entry into any object of its class since the class's count was reset,
// which every first activation of one of its objects does.
class OnceOnlyTrigger : public Script {
 public:
  void LevelFailedCall();
  void LevelCOmpleteCall();

 protected:
  explicit OnceOnlyTrigger(const OnceOnlyRule& rule) : rule_(rule) {}
  void enter(GameObject& other, int32_t& count);

 private:
  const OnceOnlyRule& rule_;
};

extern const OnceOnlyRule kFailedRule;
extern const OnceOnlyRule kFailed1Rule;
extern const OnceOnlyRule kFailed2Rule;

template <class Self, const OnceOnlyRule& kRule>
class OnceOnlyTwin : public OnceOnlyTrigger {
 public:
  struct ClassValues {
    int32_t count = 0;
  };
  OnceOnlyTwin() : OnceOnlyTrigger(kRule) {}
  static void describe(ClassBuilder<Self>& c) {
    c.op("LevelFailedCall", &OnceOnlyTrigger::LevelFailedCall)
        .op("LevelCOmpleteCall", &OnceOnlyTrigger::LevelCOmpleteCall);
  }
  void on_start() { this->template values<Self>().count = 0; }
  void on_trigger_enter(GameObject& other) { enter(other, this->template values<Self>().count); }
};

class Failed : public OnceOnlyTwin<Failed, kFailedRule> {};
class Failed1 : public OnceOnlyTwin<Failed1, kFailed1Rule> {};
class Failed2 : public OnceOnlyTwin<Failed2, kFailed2Rule> {};

// Armed ground: while enabled, every "Player" entry freezes the vehicle, spawns a blast where the
// entering object stands and fails the level three seconds later. The enabled flag is the arming;
// the class-wide count only counts.
class FailedCrashBomb : public Script {
 public:
  struct ClassValues {
    int32_t count = 0;
  };
  TemplateRef blast;

  static void describe(ClassBuilder<FailedCrashBomb>& c);
  void on_start() { values<FailedCrashBomb>().count = 0; }
  void on_trigger_enter(GameObject& other);
  void LevelFailedCall();
  void LevelCOmpleteCall();
};

// A head crash ("Ulti") offers the video one second later; every entry schedules one more offer.
class FailedHeadCrash : public Script {
 public:
  static void describe(ClassBuilder<FailedHeadCrash>& c) {
    c.op("LevelFailedCall", &FailedHeadCrash::LevelFailedCall);
  }
  void on_trigger_enter(GameObject& other);
  void LevelFailedCall();
};

// A fall: a collision with ground tagged "Finish" shows the `lose` object, which fails the level.
class fallingDown : public Script {
 public:
  Ref<GameObject> lose;
  static void describe(ClassBuilder<fallingDown>& c) { c.field("lose", &fallingDown::lose); }
  void on_collision_enter(GameObject& other) {
    if (other.tag() == "Finish") lose->set_active(true);
  }
};

// Fails the level through the mission timer on "Win" when its object is first activated.
class lose : public Script {
 public:
  Ref<GameObject> temp;
  void on_start() { loseGame(); }

 private:
  void loseGame();
};

}  // namespace convoy
