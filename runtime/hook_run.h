#pragma once
// The loop that runs one frame hook (on_frame or on_late_frame) over a run of scripts of one class, and
// the pair of them a script class registers with (FrameHooks). The loop is a template over the class,
// so the hook is inlined into it: one indirect call per run of a class rather than one per script.
// HookList (runtime/hook_list.h) keeps the entries and the runs.

#include <cstddef>
#include <vector>

#include "scene/object.h"
#include "scene/part.h"

namespace convoy {

// One entry of the dense frame-hook lists, which are in creation order.
struct HookSlot {
  Part* part;                // the script while it is runnable, else nullptr: a skipped entry costs no trip
  const GameObject* object;  // the script's owner, so the loop can fetch it ahead without reading the script
};
// Runs the hooks of the entries [from, end) of `list`, which are all scripts of one class. A hook that
// throws leaves `at` on its own entry for the one fault boundary around the whole pass; the place is
// written as the fault passes through, so the loop stores nothing per entry. The list is indexed afresh
// for each entry: a hook may add scripts, and so move it.
using HookRun = void (*)(const std::vector<HookSlot>& list, std::size_t from, std::size_t end,
                         bool fetch_ahead, std::size_t& at);

// A script class's loops, nullptr for a hook it does not have.
struct FrameHooks {
  HookRun on_frame = nullptr;
  HookRun on_late_frame = nullptr;
};

namespace detail {
struct CallOnFrame {
  template <class T>
  void operator()(T& script) const {
    script.on_frame();
  }
};
struct CallOnLateFrame {
  template <class T>
  void operator()(T& script) const {
    script.on_late_frame();
  }
};
// Scripts and their objects are separate allocations, each reached through a pointer, so a big scene
// waits on memory twice per script; with `fetch_ahead` both are fetched from the entry itself, far
// enough ahead to cover a trip to the last-level cache (docs/performance.md). The caller leaves it off
// for a scene small enough to stay in the caches, where the two fetches cost more than they save.
template <class T, class Call>
void run_hooks_of(const std::vector<HookSlot>& list, std::size_t from, std::size_t end, bool fetch_ahead,
                  std::size_t& at) {
  constexpr std::size_t kAhead = 32;
  auto run = [&](std::size_t i) {
    const HookSlot& e = list[i];
    if (e.part) Call{}(static_cast<T&>(*e.part));
  };
  std::size_t i = from;
  try {
    if (fetch_ahead) {
      for (; i + kAhead < end; ++i) {
        __builtin_prefetch(list[i + kAhead].part);
        __builtin_prefetch(list[i + kAhead].object);
        run(i);
      }
    }
    for (; i < end; ++i) run(i);
  } catch (...) {
    at = i;
    throw;
  }
  at = end;
}

template <class T>
constexpr FrameHooks frame_hooks_of() {
  FrameHooks hooks;
  if constexpr (requires(T & t) { t.on_frame(); }) hooks.on_frame = &run_hooks_of<T, CallOnFrame>;
  if constexpr (requires(T & t) { t.on_late_frame(); })
    hooks.on_late_frame = &run_hooks_of<T, CallOnLateFrame>;
  return hooks;
}
}  // namespace detail

// The loops of class T, one constant per class for its description to point at.
template <class T>
inline constexpr FrameHooks kFrameHooks = detail::frame_hooks_of<T>();

}  // namespace convoy
