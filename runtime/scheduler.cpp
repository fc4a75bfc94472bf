/*
 * Keeps delayed calls and sleeping routines in two queues ordered by due time, then by a shared
 * sequence number, and runs what has come due when run_due is called. A routine lives in a table
 * slot: start_routine fills it and runs to the first wait, each wait queues a wake through
 * on_routine_wait, and run_due resumes it until kill destroys the coroutine and frees the slot.
 */
#include "runtime/scheduler.h"

#include <cmath>

#include "runtime/engine.h"

namespace convoy {

Scheduler::~Scheduler() { clear(); }

double Scheduler::due_after(double seconds) const {
  if (!(seconds > 0.0)) seconds = 0.0;  // negative and NaN delays mean the next frame
  // A sum past the largest double is infinity, which the clock never reaches: it never comes due.
  return engine_.game_time() + seconds;
}

void Scheduler::call_later(Script& script, const OpInfo& op, double seconds) {
  calls_.push(DelayedCall{{due_after(seconds), seq_++}, script.game_object().id(), &script, &op});
}

void Scheduler::start_routine(Script& script, std::string_view name, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return;
  GameObject& o = script.game_object();
  if (!o.shown() || o.destroy_pending()) {
    h.destroy();  // a routine of a hidden object would stop at once
    return;
  }
  const uint32_t slot = routines_.acquire();
  RoutineSlot& r = routines_[slot];
  r.handle = h;
  r.object = o.id();
  r.script = &script;
  r.name = std::string(name);
  // Set before the first resume, because a co_await reaches the scheduler and its slot only
  // through the promise.
  h.promise().scheduler = this;
  h.promise().slot = slot;
  ++o.routines_;
  ++live_routines_;
  resume(slot);
}

// The slot's generation goes with the wake, so run_due can ignore a wake left behind by a killed
// routine whose slot now holds another.
void Scheduler::on_routine_wait(uint32_t slot, double seconds) {
  wakes_.push(RoutineWake{{due_after(seconds), seq_++}, slot, routines_.gen(slot)});
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
  h.promise().scheduler->on_routine_wait(h.promise().slot, seconds);
}

void Scheduler::resume(uint32_t slot) {
  routines_[slot].running = true;
  Routine::Handle h = routines_[slot].handle;
  h.resume();
  RoutineSlot& r = routines_[slot];  // the table may have grown meanwhile
  // Cleared before the kills below, which would otherwise only mark the routine and leave its
  // coroutine undestroyed.
  r.running = false;
  if (h.promise().error) {
    try {
      std::rethrow_exception(h.promise().error);
    } catch (const ScriptFault& e) {
      engine_.report_fault(r.script, r.name, e.what());
    } catch (const std::exception& e) {
      engine_.report_fault(r.script, r.name, std::string("unexpected error: ") + e.what());
    }
    kill(slot);
  } else if (h.done() || r.kill_requested) {
    kill(slot);
  }
}

void Scheduler::kill(uint32_t slot) {
  RoutineSlot& r = routines_[slot];
  if (!r.handle) return;
  if (r.running) {
    r.kill_requested = true;  // it is executing: end it once it yields
    return;
  }
  r.handle.destroy();
  if (GameObject* o = engine_.get(r.object)) --o->routines_;
  routines_.release(slot);
  --live_routines_;
}

void Scheduler::kill_routines_of(GameObject& o) {
  // A routine that is running is only marked; it ends when it yields, so keep looking past it.
  for (uint32_t i = 0; i < routines_.size() && o.routines_ > 0; ++i)
    if (routines_[i].handle && routines_[i].object == o.id()) kill(i);
}

void Scheduler::clear() {
  for (uint32_t i = 0; i < routines_.size(); ++i)
    if (routines_[i].handle) routines_[i].handle.destroy();
  routines_.clear();
  live_routines_ = 0;
}

void Scheduler::run_due() {
  const double clock = engine_.game_time();
  // Sequence numbers from here on belong to work scheduled during this step. With a limit of 7, a
  // call queued with delay 0 gets number 7, is due at once and is set aside until the loop ends;
  // pushing it back inside the loop would pop it again without end. Wakes share the limit, so a
  // routine started by a call below also waits.
  const uint64_t limit = seq_;
  later_calls_.clear();
  while (!calls_.empty() && calls_.top().due <= clock) {
    const DelayedCall c = calls_.top();
    calls_.pop();
    if (c.seq >= limit) {
      later_calls_.push_back(c);
      continue;
    }
    GameObject* o = engine_.get(c.object);
    if (!o || o->destroy_pending()) continue;
    engine_.invoke(*c.script, *c.op);
  }
  for (const DelayedCall& c : later_calls_) calls_.push(c);

  later_wakes_.clear();
  while (!wakes_.empty() && wakes_.top().due <= clock) {
    const RoutineWake w = wakes_.top();
    wakes_.pop();
    if (w.seq >= limit) {
      later_wakes_.push_back(w);
      continue;
    }
    if (routines_.matches(w.slot, w.gen) && routines_[w.slot].handle) {
      GameObject* o = engine_.get(routines_[w.slot].object);
      if (!o || o->destroy_pending()) {
        kill(w.slot);
        continue;
      }
      resume(w.slot);
    }
  }
  for (const RoutineWake& w : later_wakes_) wakes_.push(w);
}

}  // namespace convoy
