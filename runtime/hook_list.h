#pragma once
// The engine's dense list of one frame hook (on_frame or on_late_frame): an entry per script that has
// it, in creation order, and the spans of consecutive entries of one class. The frame calls each span's
// loop once (see HookRun), so a scene of a few classes costs a few indirect calls per frame, not one per
// script. Rejected: a list per class, which loses the creation order the frame promises across classes.

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/fault.h"
#include "runtime/hook_run.h"
#include "scene/part.h"

namespace convoy {

class HookList {
 public:
  // `hook` picks the class's loop for this list out of its FrameHooks.
  explicit HookList(HookRun FrameHooks::*hook) : hook_(hook) {}

  std::size_t size() const { return slots_.size(); }
  // Appends the script (not runnable yet) and returns its place.
  uint32_t add(Part& script, HookRun loop);
  // Leaves a hole that the loops skip, until tidy.
  void remove(uint32_t at) {
    slots_[at] = HookSlot{nullptr, nullptr};
    scripts_[at] = nullptr;
  }
  void set_runnable(uint32_t at, bool runnable) { slots_[at].part = runnable ? scripts_[at] : nullptr; }

  // Drops the holes and, with `sort`, puts the entries back in creation order; then tells each script
  // its new place through placed(part, index) and rebuilds the spans.
  template <class Placed>
  void tidy(bool sort, Placed&& placed);

  // Calls the hook of every runnable entry present when it starts; entries added meanwhile wait for the
  // next frame. `fetch_ahead` is for a scene too big for the caches (see run_hooks_of). One fault boundary
  // for the whole pass: a hook that throws is reported through report(script, what) and the pass resumes with
  // the next entry. The script is nullptr when the hook took its own script away before throwing.
  template <class Report>
  void run(bool fetch_ahead, Report&& report) const;

 private:
  struct Span {
    HookRun run;
    uint32_t begin, end;
  };
  void compact(bool sort);
  void rebuild_spans();

  HookRun FrameHooks::*hook_;
  // What the loops read: 16 bytes an entry, four to a cache line.
  std::vector<HookSlot> slots_;
  // Every entry's script, runnable or not (nullptr once it went), for everything but the loops.
  std::vector<Part*> scripts_;
  std::vector<Span> spans_;
  std::vector<std::pair<HookSlot, Part*>> scratch_;  // kept, so a tidy allocates only when the list grew
};

template <class Placed>
void HookList::tidy(bool sort, Placed&& placed) {
  compact(sort);
  for (std::size_t i = 0; i < scripts_.size(); ++i) placed(*scripts_[i], static_cast<uint32_t>(i));
  rebuild_spans();
}

template <class Report>
void HookList::run(bool fetch_ahead, Report&& report) const {
  const std::size_t n = slots_.size();
  std::size_t span = 0, at = 0;
  for (;;) {
    try {
      // Spans and slots are indexed afresh: a hook may add scripts, and so move both.
      for (; span < spans_.size() && spans_[span].begin < n; ++span) {
        const Span s = spans_[span];
        s.run(slots_, std::max<std::size_t>(at, s.begin), std::min<std::size_t>(s.end, n), fetch_ahead, at);
      }
      return;
    } catch (const ScriptFault& e) {
      report(scripts_[at], std::string_view(e.what()));
    } catch (const std::exception& e) {
      report(scripts_[at], std::string("unexpected error: ") + e.what());
    }
    ++at;  // resume after the faulting entry, in the same span
  }
}

}  // namespace convoy
