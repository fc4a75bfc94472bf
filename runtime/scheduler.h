#pragma once
// The scheduler of game time: delayed calls of a script's named operation and the routines scripts
// start, both due by the game clock. Due work runs in due-time order, ties in scheduling order, and
// whatever is scheduled while it runs waits for a later frame, even with a delay of 0. A delay that is
// negative or NaN means "the next frame"; one too large for the clock (1e300, infinity) saturates and
// never comes due. Work of a destroyed object is dropped when it falls due; a routine also ends for good
// when its object is hidden.

#include <cstdint>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include "core/handle.h"
#include "core/slot_table.h"
#include "runtime/routine.h"

namespace convoy {

class Engine;
class GameObject;
class Script;
struct OpInfo;

class Scheduler {
 public:
  explicit Scheduler(Engine& engine) : engine_(engine) {}
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;
  ~Scheduler();

  void call_later(Script& script, const OpInfo& op, double seconds);
  // Runs the routine at once up to its first wait; nothing when the object is hidden or going.
  void start_routine(Script& script, std::string_view name, Routine routine);
  // Step 6 of the frame: due calls, then due routines.
  void run_due();
  // The object was hidden or destroyed: its routines end (a running one when it next yields).
  void kill_routines_of(GameObject& object);
  // Ends every routine at once (teardown).
  void clear();

  std::size_t pending_calls() const { return calls_.size(); }
  std::size_t live_routines() const { return live_routines_; }

  // From a routine's co_await.
  void on_routine_wait(uint32_t slot, double seconds);

 private:
  struct Timed {
    double due;
    uint64_t seq;
    bool operator>(const Timed& o) const { return due != o.due ? due > o.due : seq > o.seq; }
  };
  struct DelayedCall : Timed {
    ObjectId object;
    Script* script;
    const OpInfo* op;
  };
  struct RoutineWake : Timed {
    uint32_t slot;
    uint32_t gen;
  };
  struct RoutineSlot {
    Routine::Handle handle;
    ObjectId object;
    Script* script = nullptr;
    std::string name;
    bool running = false;
    bool kill_requested = false;
  };

  double due_after(double seconds) const;
  void resume(uint32_t slot);
  void kill(uint32_t slot);

  Engine& engine_;
  std::priority_queue<DelayedCall, std::vector<DelayedCall>, std::greater<>> calls_;
  std::priority_queue<RoutineWake, std::vector<RoutineWake>, std::greater<>> wakes_;
  std::vector<DelayedCall> later_calls_;  // reused: what fell due but was scheduled during this step
  std::vector<RoutineWake> later_wakes_;
  SlotTable<RoutineSlot> routines_;
  std::size_t live_routines_ = 0;
  uint64_t seq_ = 0;
};

}  // namespace convoy
