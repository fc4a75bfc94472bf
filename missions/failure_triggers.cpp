/*
 * Ends a level when something enters the wrong place, or in one case the right one. A trigger
 * checks the tag of what entered and queues a named operation, and that operation asks the level
 * controller to fail or win once the delay is over. `OnceOnlyTrigger` takes its tag, log line,
 * operation and controller from a rule and acts on one entry, while the ground and head crash
 * triggers can act again. `lose` skips the delay and goes through the mission timer if it can.
 */
#include "missions/failure_triggers.h"

#include "missions/player_vehicle.h"
#include "play/mission_timer.h"
#include "play/progress.h"
#include "runtime/engine.h"

namespace convoy {

// `op` names the method that runs after the entry, and `failed_call` is what `LevelFailedCall`
// then calls on the controller. The two must agree with each other when a rule is changed.
const OnceOnlyRule kFailedRule{.tag = "Item",
                               .line = "Level Failed",
                               .op = "LevelFailedCall",
                               .controller = &live_level_controller,
                               .failed_call = &LevelController::Levelfailed};
// Its tag test reads "not Vehicle and Car", which is just "Car".
const OnceOnlyRule kFailed1Rule{.tag = "Car",
                                .line = "Level pass",
                                .op = "LevelCOmpleteCall",
                                .controller = &live_level_controller,
                                .failed_call = &LevelController::VdeoADInstuction};
// Differs from `kFailedRule` only in its controller, so the same entry fails the snow level.
const OnceOnlyRule kFailed2Rule{.tag = "Item",
                                .line = "Level Failed",
                                .op = "LevelFailedCall",
                                .controller = &live_snow_level_controller,
                                .failed_call = &LevelController::Levelfailed};

// The count belongs to the caller. Only the entry that brings it to 1 acts: from 0 the first entry
// queues the call, and the second makes it 2 and returns. The trigger works again only after the
// count is reset.
void OnceOnlyTrigger::enter(GameObject& other, int32_t& count) {
  if (other.tag() != rule_.tag) return;
  // Saturating, so four billion entries cannot wrap the count back round to 1.
  count = saturating_add(count, 1);
  if (count != 1) return;
  log(rule_.line);
  call_later(rule_.op, 1.0);
}

// The controller is looked up when the delayed call runs, not when the trigger is entered, and the
// rule's member pointer is then called on it.
void OnceOnlyTrigger::LevelFailedCall() { (rule_.controller(engine()).*rule_.failed_call)(); }
void OnceOnlyTrigger::LevelCOmpleteCall() { rule_.controller(engine()).WinLevel(); }

void FailedCrashBomb::describe(ClassBuilder<FailedCrashBomb>& c) {
  c.field("blast", &FailedCrashBomb::blast);
  c.op("LevelFailedCall", &FailedCrashBomb::LevelFailedCall)
      .op("LevelCOmpleteCall", &FailedCrashBomb::LevelCOmpleteCall);
}

void FailedCrashBomb::on_trigger_enter(GameObject& other) {
  if (other.tag() != "Player") return;
  int32_t& count = values<FailedCrashBomb>().count;
  count = saturating_add(count, 1);
  // Entries over disarmed ground are counted too, but go no further. There is no test for the
  // first entry here, so each entry over armed ground runs the steps below.
  if (count < 1 || !enabled()) return;
  // The failure below does not need the freeze or the blast: armed ground always ends the level.
  attempt("on_trigger_enter", [&] { set_player_frozen(engine(), true); });
  attempt("on_trigger_enter", [&] {
    // Thrown inside its own `attempt`, so a missing template costs only the blast and the failure
    // below is still queued.
    if (!blast) throw_fault("FailedCrashBomb.blast names no template");
    engine().spawn(blast, other.position(), other.rotation());
  });
  call_later("LevelFailedCall", 3.0);
}

void FailedCrashBomb::LevelFailedCall() { live_level_controller(engine()).Levelfailed(); }
void FailedCrashBomb::LevelCOmpleteCall() { live_level_controller(engine()).WinLevel(); }

// Keeps no count, so each "Ulti" entry queues its own call.
void FailedHeadCrash::on_trigger_enter(GameObject& other) {
  if (other.tag() != "Ulti") return;
  log("Level Failed by Head Crash");
  call_later("LevelFailedCall", 1.0);
}

void FailedHeadCrash::LevelFailedCall() { live_level_controller(engine()).VdeoADInstuction(); }

void lose::loseGame() {
  temp = find_with_tag("Win");
  TimeRequiredScript* timer = temp ? temp->find<TimeRequiredScript>() : nullptr;
  if (timer) {
    // The timer fails the level itself, so the return keeps the controller from being told a
    // second time.
    timer->LevelFailed();
    return;
  }
  // A fall must still end the level: fail it the way the timer would have.
  attempt("loseGame", [&] {
    // Thrown only to be reported by `attempt`, with the text telling a missing "Win" object from
    // one without a timer. The controller call after it still runs.
    throw_fault(temp ? "the object tagged \"Win\" has no TimeRequiredScript"
                     : "no shown object is tagged \"Win\"");
  });
  live_level_controller(engine()).Levelfailed();
}

}  // namespace convoy
