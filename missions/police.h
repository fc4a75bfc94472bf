#pragma once
// Police on foot and the player's health: policemen turn towards and walk after the vehicle when it
// is near, shoot when it is close and die when it runs them over; the vehicle loses health to shots
// and to computer-driven opponents and fails the level once its health has run out.

#include <cstdint>

#include "runtime/script.h"

namespace convoy {

class HealthhBar : public Script {
 public:
  Ref<Slider> slider;
  static void describe(ClassBuilder<HealthhBar>& c);
  void SetMaxHealth(int32_t health);
  void SetHealth(int32_t health) { slider->set_value(static_cast<float>(health)); }
};

// One policeman. Its turn and its step are per frame, not per second: a policeman chases at the same
// pace whatever the frame time, also while the game is paused.
class Chase : public Script {
 public:
  struct ClassValues {
    int32_t counter = 0;  // kills, shown on the kill-count label
    int32_t count = 0;    // hits not yet cleared by a removal; every policeman stands still above 0
  };
  static constexpr float kChaseRange = 25.0f;
  static constexpr float kShootRange = 7.0f;
  static constexpr float kTurnFactor = 0.1f;
  static constexpr float kStep = 0.1f;

  Ref<GameObject> player;
  Ref<Animator> anim;
  Ref<GameObject> shoot;
  Ref<GameObject> Flash;
  Ref<GameObject> DeathSOund;
  Ref<GameObject> NextPolicemen;
  Ref<Text> killcountText;

  static void describe(ClassBuilder<Chase>& c);
  void on_start();
  void on_frame();
  void on_trigger_enter(GameObject& other);
  void Death_Hogai();
  void Remove_Body();

 private:
  Routine LateCall();

  // Game time until which the latest shot stays on: while the clock stands still (a pause) a shot
  // that is still on is not fired again, so a pause next to a policeman piles up no routines.
  double shot_until_ = -1.0;
};

// The player's health, on the player's vehicle.
class PlayerHealth : public Script {
 public:
  int32_t maxHealth = 100;
  int32_t currentHealth = 0;
  Ref<HealthhBar> healthbar;
  Ref<GameObject> GetHit_Sound;

  static void describe(ClassBuilder<PlayerHealth>& c);
  void on_start();
  void on_trigger_enter(GameObject& other);
  void LevelFailedCalling();

 private:
  void TakeDamage(int32_t damage);
};

}  // namespace convoy
