// HookList's members that are not templates.

#include "runtime/hook_list.h"

#include <algorithm>

#include "runtime/script.h"
#include "scene/object.h"

namespace convoy {

uint32_t HookList::add(Part& script, HookRun loop) {
  const auto at = static_cast<uint32_t>(slots_.size());
  slots_.push_back(HookSlot{&script, &script.game_object(), false});
  // A script of the class of the last span, appended right after it, extends it; anything else starts a
  // span. Out-of-order additions are put right by the next tidy, which the engine asks for.
  if (!spans_.empty() && spans_.back().run == loop && spans_.back().end == at)
    ++spans_.back().end;
  else
    spans_.push_back(Span{loop, at, at + 1});
  return at;
}

void HookList::sort_by_creation() {
  std::stable_sort(slots_.begin(), slots_.end(), [](const HookSlot& a, const HookSlot& b) {
    return a.part->game_object().sequence() < b.part->game_object().sequence();
  });
}

void HookList::rebuild_spans() {
  spans_.clear();
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const HookRun loop = static_cast<const Script&>(*slots_[i].part).class_info().*hook_;
    const auto at = static_cast<uint32_t>(i);
    if (!spans_.empty() && spans_.back().run == loop)
      ++spans_.back().end;
    else
      spans_.push_back(Span{loop, at, at + 1});
  }
}

}  // namespace convoy
