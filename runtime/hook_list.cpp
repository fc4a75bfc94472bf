// HookList's members that are not templates.

#include "runtime/hook_list.h"

#include <algorithm>

#include "runtime/script.h"
#include "scene/object.h"

namespace convoy {

uint32_t HookList::add(Part& script, HookRun loop) {
  const auto at = static_cast<uint32_t>(slots_.size());
  slots_.push_back(HookSlot{nullptr, &script.game_object()});
  scripts_.push_back(&script);
  // A script of the class of the last span, appended right after it, extends it; anything else starts a
  // span. Out-of-order additions are put right by the next tidy, which the engine asks for.
  if (!spans_.empty() && spans_.back().run == loop && spans_.back().end == at)
    ++spans_.back().end;
  else
    spans_.push_back(Span{loop, at, at + 1});
  return at;
}

void HookList::compact(bool sort) {
  scratch_.clear();
  for (std::size_t i = 0; i < scripts_.size(); ++i)
    if (scripts_[i]) scratch_.emplace_back(slots_[i], scripts_[i]);
  if (sort) {
    std::stable_sort(scratch_.begin(), scratch_.end(), [](const auto& a, const auto& b) {
      return a.second->game_object().sequence() < b.second->game_object().sequence();
    });
  }
  slots_.clear();
  scripts_.clear();
  for (const auto& [slot, script] : scratch_) {
    slots_.push_back(slot);
    scripts_.push_back(script);
  }
}

void HookList::rebuild_spans() {
  spans_.clear();
  for (std::size_t i = 0; i < scripts_.size(); ++i) {
    const HookRun loop = static_cast<const Script&>(*scripts_[i]).class_info().frame_hooks->*hook_;
    const auto at = static_cast<uint32_t>(i);
    if (!spans_.empty() && spans_.back().run == loop)
      ++spans_.back().end;
    else
      spans_.push_back(Span{loop, at, at + 1});
  }
}

}  // namespace convoy
