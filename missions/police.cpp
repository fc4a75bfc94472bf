/*
 * Runs the policemen's chase, shooting and death, and drains the vehicle's health until the level
 * fails. Each frame a policeman idles, walks or shoots by his distance to the player. Being run
 * over raises the class-wide hit count, which halts every policeman, and delayed calls then play
 * the death and remove the body. Damage goes straight to the health bar, and the level fails
 * through the live controller three seconds after a trigger entry that finds no health left.
 */
#include "missions/police.h"

#include <string>

#include "missions/player_vehicle.h"
#include "play/level_controller.h"
#include "play/progress.h"
#include "runtime/engine.h"

namespace convoy {

void HealthhBar::describe(ClassBuilder<HealthhBar>& c) {
  c.field("slider", &HealthhBar::slider);
  c.op("SetMaxHealth", &HealthhBar::SetMaxHealth).op("SetHealth", &HealthhBar::SetHealth);
}

void HealthhBar::SetMaxHealth(int32_t health) {
  slider->set_max(static_cast<float>(health));
  slider->set_value(static_cast<float>(health));
}

void Chase::describe(ClassBuilder<Chase>& c) {
  c.field("anim", &Chase::anim)
      .field("shoot", &Chase::shoot)
      .field("Flash", &Chase::Flash)
      .field("DeathSOund", &Chase::DeathSOund)
      .field("NextPolicemen", &Chase::NextPolicemen)
      .field("killcountText", &Chase::killcountText);
  c.op("Death_Hogai", &Chase::Death_Hogai).op("Remove_Body", &Chase::Remove_Body);
}

void Chase::on_start() {
  // These values are class-wide: each policeman that starts zeroes the kills and pending hits for
  // all.
  values<Chase>() = {};
  shoot->set_active(false);
  Flash->set_active(false);
  player = &engine().require_with_tag("Player");
}

void Chase::on_frame() {
  if (values<Chase>().count > 0) return;
  GameObject& self = game_object();
  const Vec3 v = player->position() - self.position();
  const float d = glm::length(v);
  Animator& a = *anim;
  if (d >= kChaseRange) {
    a.set_bool("isIdle", true);
    a.set_bool("isWalking", false);
    a.set_bool("isAttacking", false);
    return;
  }
  // Above 7 and below 25 units he turns and walks; at 7 or less he turns and shoots. Each frame
  // covers a tenth of the remaining angle: 90 degrees off becomes 81, then 72.9.
  self.set_rotation(slerp_clamped(self.rotation(), look_rotation(v), kTurnFactor));
  a.set_bool("isIdle", false);
  if (d > kShootRange) {
    self.translate_self(kForward * kStep);
    a.set_bool("isWalking", true);
    a.set_bool("isAttacking", false);
    return;
  }
  const double now = engine().game_time();
  // While the clock runs, every frame in range starts a shot. Paused at 10.0 just after one,
  // shot_until_ is 10.3, so both tests fail until time moves.
  if (delta_time() > 0.0f || now >= shot_until_) {
    shot_until_ = now + 0.3;
    start_routine("LateCall", LateCall());
  }
  a.set_bool("isAttacking", true);
  SoundSource& gun = self.get<SoundSource>();
  gun.set_enabled(true);
  a.set_bool("isWalking", false);
}

Routine Chase::LateCall() {
  Flash->set_active(true);
  shoot->set_active(true);
  co_await wait_seconds(0.3);
  shoot->set_active(false);
  Flash->set_active(false);
}

void Chase::on_trigger_enter(GameObject& other) {
  if (other.tag() != "Player") return;
  int32_t& count = values<Chase>().count;
  count = saturating_add(count, 1);
  // A policeman run over dies whatever is missing around him: a shot, a gun, a controller to pay.
  attempt("on_trigger_enter", [&] {
    if (Collider* volume = find_box_collider(*shoot)) volume->enabled = false;
  });
  attempt("on_trigger_enter", [&] { game_object().get<SoundSource>().stop(); });
  // Only the hit that raises the count to 1 pays.
  if (count == 1)
    attempt("on_trigger_enter", [&] { live_level_controller(engine()).Giving_Cash_Human_Kill(); });
  call_later("Death_Hogai", 0.1);
  call_later("Remove_Body", 3.0);
}

void Chase::Death_Hogai() {
  Animator& a = *anim;
  a.set_bool("isDeath", true);
  DeathSOund->set_active(true);
  a.set_bool("isIdle", false);
  a.set_bool("isWalking", false);
  a.set_bool("isAttacking", false);
}

// Clears the hit count rather than lowering it, so the first removal sets the other policemen
// moving again even while another hit is pending.
void Chase::Remove_Body() {
  ClassValues& v = values<Chase>();
  v.count = 0;
  v.counter = saturating_add(v.counter, 1);
  // A fault over the label must not keep the body from being destroyed.
  attempt("Remove_Body", [&] { killcountText->text = std::to_string(v.counter); });
  engine().destroy(game_object());
}

void PlayerHealth::describe(ClassBuilder<PlayerHealth>& c) {
  c.field("maxHealth", &PlayerHealth::maxHealth)
      .field("healthbar", &PlayerHealth::healthbar)
      .field("GetHit_Sound", &PlayerHealth::GetHit_Sound);
  c.op("LevelFailedCalling", &PlayerHealth::LevelFailedCalling);
}

void PlayerHealth::on_start() {
  currentHealth = maxHealth;
  healthbar->SetMaxHealth(maxHealth);
}

void PlayerHealth::on_trigger_enter(GameObject& other) {
  // Tested before any damage: from 100, ten "Ai" entries reach 0, and the eleventh entry, whatever
  // its tag, schedules the failure.
  if (currentHealth <= 0) {
    call_later("LevelFailedCalling", 3.0);
    log("Fialed with Health");
    return;
  }
  if (other.tag() == "Ai") {
    TakeDamage(10);
  } else if (other.tag() == "Shoot") {
    TakeDamage(1);
    log("Shooot");
  }
}

void PlayerHealth::TakeDamage(int32_t damage) {
  currentHealth = saturating_add(currentHealth, -damage);
  healthbar->SetHealth(currentHealth);
}

void PlayerHealth::LevelFailedCalling() { live_level_controller(engine()).Levelfailed(); }

}  // namespace convoy
