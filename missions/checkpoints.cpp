/*
 * Moves the player along a chain of checkpoints, counts them, switches explosive ground on and off
 * and keeps the score. Trigger entries are told apart by tag, and an entry with another tag
 * changes nothing. The counts live in class-wide values rather than in one object, so a checkpoint
 * can hide itself without losing them. `CheCkPoints` writes its count through the `ScoreManager`
 * instance, which that script publishes when it starts.
 */
#include "missions/checkpoints.h"

#include <fmt/format.h>

#include "missions/failure_triggers.h"
#include "play/progress.h"
#include "runtime/engine.h"

namespace convoy {

namespace {

// CounterZero of the three checkpoint classes: the counter set to 0, then its line.
void zero_counter(Script& script, int32_t& counter) {
  counter = 0;
  script.engine().log().debug.write(fmt::format("Counter val {}", counter));
}

// `FailedCrashBomb::on_trigger_enter` tests this flag before it freezes or blasts anything, so
// changing the flag is all that arming takes.
void set_armed(GameObject& ground, bool armed) { ground.get<FailedCrashBomb>().set_enabled(armed); }

}  // namespace

void CheCkPoints::describe(ClassBuilder<CheCkPoints>& c) {
  c.field("Next", &CheCkPoints::Next);
  c.op("CounterZero", &CheCkPoints::CounterZero);
}

void CheCkPoints::on_trigger_enter(GameObject& other) {
  if (other.tag() != "Pass") return;
  int32_t& counter = values<CheCkPoints>().Counter;
  counter = saturating_add(counter, 1);
  // Without a score manager the chain still goes on: only the count label is lost.
  attempt("on_trigger_enter",
          [&] { live(values<ScoreManager>().instance).countTxt->text = std::to_string(counter); });
  // The next target is shown before this one hides, which keeps the chain going from one object to
  // the other.
  Next->set_active(true);
  game_object().set_active(false);
}

void CheCkPoints::CounterZero() { zero_counter(*this, values<CheCkPoints>().Counter); }

template <class Self, bool kArms>
void ArmingCheck<Self, kArms>::CounterZero() {
  zero_counter(*this, this->template values<Self>().Counter);
}

// `kArms` fixes the effect at compile time: a "Player" entry disarms through `Check` and arms
// through `Check1`. The caller hides itself only when this returns true.
template <class Self, bool kArms>
bool ArmingCheck<Self, kArms>::pass(GameObject& other) {
  if (other.tag() != "Player") return false;
  set_armed(*Scripttt, kArms);
  return true;
}

// The member bodies stand in this source file and not in the header, so both forms must be
// instantiated here for other files to link against them.
template class ArmingCheck<Check, false>;
template class ArmingCheck<Check1, true>;

void Check::on_trigger_enter(GameObject& other) {
  if (!pass(other)) return;
  Next->set_active(true);
  game_object().set_active(false);
}

void Check1::on_trigger_enter(GameObject& other) {
  if (!pass(other)) return;
  game_object().set_active(false);
}

void CheckPointSound::on_trigger_enter(GameObject& other) {
  if (other.tag() != "CheckPoint") return;
  Sound->set_active(true);
  call_later("SoundOff", 2.0);
}

// Class values outlive a level, so both counts are put back to 0 at each start.
void ScriptCOntroller::on_start() { values<ScriptCOntroller>() = {}; }

void ScriptCOntroller::on_trigger_enter(GameObject& other) {
  ClassValues& v = values<ScriptCOntroller>();
  // The chosen pointer serves twice: it picks the counter to raise and then, compared with
  // `counton`, says whether to arm. An "Off" entry points at `countOf`, so the comparison is false
  // and the ground is disarmed.
  int32_t* count = other.tag() == "Off" ? &v.countOf : other.tag() == "On" ? &v.counton : nullptr;
  if (!count) return;
  *count = saturating_add(*count, 1);
  set_armed(engine().require_with_tag("Terrain"), count == &v.counton);
}

void ScoreManager::describe(ClassBuilder<ScoreManager>& c) {
  c.field("ScoreText", &ScoreManager::ScoreText).field("countTxt", &ScoreManager::countTxt);
  c.op("ScoreUpdate", &ScoreManager::ScoreUpdate);
}

void ScoreManager::on_start() {
  values<ScoreManager>().instance = this;
  ScoreText->text = std::to_string(store().get_int(keys::kScore));
  Score = store().get_int(keys::kScore);
}

// Adds 200 to the score loaded at start, so 1000 becomes 1200, and stores it at once. The sum
// stops at the largest value instead of wrapping to a negative score.
void ScoreManager::ScoreUpdate() {
  Score = saturating_add(Score, 200);
  ScoreText->text = std::to_string(Score);
  store().set_int(keys::kScore, Score);
}

}  // namespace convoy
