/*
 * Carries a level from its opening instructions through payouts to its outcome and exit. on_frame
 * keeps copying the mission timer, WinLevel turns the share of time left into coins and unlocks
 * the next level, and Levelfailed shows the failure panel. Payments add to COINcOUNTER's
 * class-wide total, write the sum to the store and then have UpdateCoins read it back, an order
 * the next payment relies on. The retry, home and next buttons go through leave() before loading a
 * scene.
 */
#include "play/level_controller.h"

#include <string>

#include <fmt/format.h>

#include "play/level_choice.h"
#include "play/progress.h"
#include "play/scene_names.h"
#include "runtime/engine.h"

namespace convoy {

// The first matching band wins: 75 gives 200 coins with code "22", while 0.5 is below the last
// band and gives none. WinLevel tests the null code, not the zero coins, to see that nothing is
// due.
RewardBand reward_band(float t) {
  // The bounds are the game's own: (79, 80], (59, 60] and (29, 30] pay nothing, and NaN fails every test.
  if (t > 80.0f) return {400, "11"};
  if (t > 60.0f && t <= 79.0f) return {200, "22"};
  if (t > 30.0f && t <= 59.0f) return {100, "33"};
  if (t >= 1.0f && t <= 29.0f) return {50, "44"};
  return {0, nullptr};
}

namespace {

// The template arguments are in order of preference; falling back to the second lets a script tied
// to one level set work in a scene of the other.
template <class First, class Second>
LevelController& live_controller(Engine& engine) {
  if (First* g = engine.class_values<First>().instance.get()) return *g;
  if (Second* g = engine.class_values<Second>().instance.get()) return *g;
  throw_fault("no live level controller (GameHandler or GameHandler1) in this scene");
}

}  // namespace

LevelController& live_level_controller(Engine& engine) {
  return live_controller<GameHandler, GameHandler1>(engine);
}
LevelController& live_snow_level_controller(Engine& engine) {
  return live_controller<GameHandler1, GameHandler>(engine);
}

void LevelController::on_create() { var = values<LevelHandlerValues>().levelNo1; }

void LevelController::begin_level() {
  set_time_scale(1.0f);
  call_later("instructionss", 2.0);
}

void LevelController::instructionss() { instructionpanel->set_active(false); }

void LevelController::on_frame() { read_timer(); }

void LevelController::read_timer() {
  TimeRequiredScript& timer = values<TimeRequiredScript>().instance.checked();
  TotalTime = timer.totalTime;
  CurrentTime = timer.time2;
}

void LevelController::hide_controls() {
  for (Ref<GameObject>& c : Controls) c->set_active(false);
}

void LevelController::WinLevel() {
  hide_controls();
  read_timer();
  int32_t total = values<COINcOUNTER>().Coincount;
  // With 45 left of 60 this is 75, a percentage as reward_band expects.
  const float t = CurrentTime / TotalTime * 100.0f;
  log(fmt::format("Normalized time{}", general_text(t)));
  NormalizeTimeTxt->text = general_text(t);
  if (const RewardBand band = reward_band(t); band.code) {
    total = saturating_add(total, band.coins);
    GetCash = band.coins;
    GetCashTxt->text = std::to_string(GetCash);
    store().set_int(keys::kCoincount, total);
    TotalCashTxt->text = std::to_string(total);
    log(fmt::format(" StoreBook.GetInt Coincount): GamePlay {}", store().get_int(keys::kCoincount)));
    log(fmt::format("{}{}", band.code, total));
  }
  // The level after the stored selection is unlocked whether or not coins were paid: with 4
  // selected, the key for level 5 is set to 1.
  const int32_t n = saturating_add(store().get_int(set_.selected_key), 1);
  store().set_int(keys::unlock_key(set_.unlock_prefix, n), 1);
  CompletePanel->set_active(true);
  cinstance->UpdateCoins();
  set_listener_volume(0.0f);
}

void LevelController::Levelfailed() {
  hide_controls();
  set_listener_volume(0.0f);
  FailedPanel->set_active(true);
  log("Failed");
}

void LevelController::VdeoADInstuction() {
  set_time_scale(0.0f);
  VdeoAdpanel->set_active(true);
}

void LevelController::SkipNOAddVideo() {
  VdeoAdpanel->set_active(false);
  Levelfailed();
}

void LevelController::AdPanelOff() { AdPanel->set_active(false); }

void LevelController::show_effects(bool shown) {
  effectRov->set_active(shown);
  effectRov50->set_active(shown);
  effectTruck->set_active(shown);
  effectTruck50->set_active(shown);
}

// The sum starts from the class-wide copy, not the store. Without the UpdateCoins call below, a
// second payment would start from the old total and overwrite the first.
void LevelController::pay(int32_t amount) {
  const int32_t total = saturating_add(values<COINcOUNTER>().Coincount, amount);
  show_effects(true);
  store().set_int(keys::kCoincount, total);
  TotalCashTxt->text = std::to_string(total);
  log(fmt::format(" StoreBook.GetInt Coincount): GamePlay {}", store().get_int(keys::kCoincount)));
  log(fmt::format("33{}", total));
  cinstance->UpdateCoins();
  call_later("Effect_Off_Fnc", 1.2);
}

void LevelController::Giving_Cash() { pay(10); }
void LevelController::Giving_Cash_Human_Kill() { pay(50); }
void LevelController::Effect_Off_Fnc() { show_effects(false); }

void LevelController::LevelPaused() {
  set_time_scale(0.0f);
  PausePanel->set_active(true);
}

void LevelController::LevelResume() {
  set_time_scale(1.0f);
  PausePanel->set_active(false);
}

// Undoes the stopped time of a pause and the muting done by WinLevel and Levelfailed; nothing else
// in this controller turns the volume back up.
void LevelController::leave() {
  set_time_scale(1.0f);
  set_listener_volume(1.0f);
}

void LevelController::LevelRetry() {
  leave();
  load_scene(scene_index());
}

void LevelController::BackHome() {
  leave();
  load_scene(scene_names::kMyMenu);
}

void LevelController::NextLevel() {
  leave();
  load_scene(scene_names::kLevelSelection1);
}

void LevelController::LevelCompleted() {
  set_time_scale(0.0f);
  CompletePanel->set_active(true);
  const int32_t c = store().get_int(keys::kCount1);
  // The count rises by one at most per call and stops at levelNo1: 3 becomes 4 when levelNo1 is 5,
  // but 5 stays 5.
  store().set_int(keys::kCount1, c < values<LevelHandlerValues>().levelNo1 ? c + 1 : c);
}

}  // namespace convoy
