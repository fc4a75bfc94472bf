// The engine's frame: the eight steps of Engine::step, the hook loops and fault protection.

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "runtime/engine.h"

namespace convoy {

void Engine::set_time_scale(float scale) {
  // NaN and negative scales stop time; very large ones are capped so the clock stays finite.
  time_scale_ = scale > 0.0f ? std::min(scale, 100.0f) : 0.0f;
}

void Engine::step(float real_dt) {
  ++frames_;
  if (!(real_dt >= 0.0f) || !std::isfinite(real_dt)) real_dt = 0.0f;

  // 1. Scene load, and anything built since the last frame.
  if (pending_load_) apply_scene_load();
  activate_constructed();

  // 2. Time.
  delta_time_ = real_dt * time_scale_;
  clock_ += delta_time_;
  real_clock_ += real_dt;
  ads_->update(real_dt);

  // 3. First activations.
  run_starts();

  // Before contacts, so triggers see where the vehicles drove to and the bodies fell.
  vehicles_.step(delta_time_);
  if (dynamics_on_) dynamics_.step(delta_time_);
  for (const DynamicsWorld::Touch& t : dynamics_.touches()) {
    GameObject* vehicle = get(t.vehicle);
    GameObject* ground = get(t.ground);
    if (vehicle && ground) deliver_contact(*vehicle, *ground, false);
  }

  // 4. Contacts.
  if (delta_time_ > 0.0f) {
    const std::vector<ContactPair>& enters = contacts_.update();
    for (const ContactPair& c : enters) deliver_contact(c.a->game_object(), c.b->game_object(), c.trigger);
  }

  // 5. Frame hooks. Scripts added meanwhile wait for the next frame (they have not started yet).
  if (hooks_unsorted_) tidy_hooks(true);
  run_hooks(frame_hooks_, "on_frame");

  // 6. Delayed calls, then routines.
  scheduler_.run_due();

  // 7. Late frame hooks.
  run_hooks(late_hooks_, "on_late_frame");

  // 8. End of frame.
  run_destroys();
  if (hooks_dirty_) tidy_hooks(false);
  store_->end_frame();
}

void Engine::advance(double seconds, float dt) {
  if (!(dt > 0.0f)) return;
  // Counted in double and capped before the conversion: a span too long (or infinite) to count in
  // 64 bits would otherwise be undefined behaviour, and NaN or negative spans step nothing.
  const double frames = std::ceil(seconds / dt - 1e-9);
  if (!(frames > 0.0)) return;
  constexpr double kMax = 9.2e18;  // below 2^63, the largest count that converts exactly enough
  const auto n = static_cast<uint64_t>(std::min(frames, kMax));
  for (uint64_t i = 0; i < n && !quit_requested(); ++i) step(dt);
}

void Engine::run_starts() {
  if (start_queue_.empty()) return;
  // Entries of objects that went since they were queued are dropped before anything reads them.
  std::erase_if(start_queue_, [this](const StartEntry& e) { return !alive(e.object); });
  std::stable_sort(start_queue_.begin(), start_queue_.end(), [](const StartEntry& a, const StartEntry& b) {
    return a.script->game_object().sequence() < b.script->game_object().sequence();
  });
  for (std::size_t i = 0; i < start_queue_.size(); ++i) {
    const StartEntry e = start_queue_[i];
    // A start hook may destroy later objects of the queue at once (a failed spawn, say).
    if (!alive(e.object)) continue;
    Script* s = e.script;
    if (s->started_ || !s->enabled_ || !s->game_object().shown_) continue;
    s->started_ = true;
    update_runnable(*s);
    if (s->info_->on_start) call_hook(*s, s->info_->on_start, "on_start");
  }
  start_queue_.clear();
}

void Engine::run_hooks(const HookList& list, const char* hook) {
  // By the scene's objects as well as the entries: a few scripts on a big scene's objects miss the
  // caches just the same.
  constexpr std::size_t kFetchFrom = 4096;  // objects whose lines, with their scripts', outgrow L2
  list.run(object_count() >= kFetchFrom || list.size() >= kFetchFrom,
           [&](const Part* script, std::string_view what) {
             report_fault(static_cast<const Script*>(script), hook, what);
           });
}

void Engine::tidy_hooks(bool sort) {
  frame_hooks_.tidy(sort, [](Part& p, uint32_t i) { static_cast<Script&>(p).frame_index_ = i; });
  late_hooks_.tidy(sort, [](Part& p, uint32_t i) { static_cast<Script&>(p).late_index_ = i; });
  hooks_dirty_ = false;
  if (sort) hooks_unsorted_ = false;
}

// ---------------------------------------------------------------------------------------------------
// Fault protection: every hook, operation, binding and routine step runs inside one of these.

template <class F>
bool Engine::guarded(const Script* script, std::string_view op, F&& f) {
  try {
    f();
    return true;
  } catch (const ScriptFault& e) {
    report_fault(script, op, e.what());
  } catch (const std::exception& e) {
    report_fault(script, op, std::string("unexpected error: ") + e.what());
  }
  return false;
}

void Engine::report_fault(const Script* script, std::string_view op, std::string_view what) {
  if (script)
    faults_.report(script->info_->name, op, script->game_object().name(), what);
  else
    faults_.report({}, op, {}, what);
}

void Engine::call_hook(Script& s, HookFn fn, const char* hook) {
  guarded(&s, hook, [&] { fn(s); });
}

bool Engine::invoke(Script& script, const OpInfo& op, std::optional<int32_t> arg) {
  return guarded(&script, op.name, [&] { op.invoke(script, arg); });
}

bool Engine::invoke(GameObject& object, std::string_view cls, std::string_view op,
                    std::optional<int32_t> arg) {
  const ClassInfo* info = Registry::global().find(cls);
  Part* part = info && info->kind == PartKind::kScript ? object.find_part(*info) : nullptr;
  if (!part) {
    log_.error.write(fmt::format("call: object '{}' has no script {}", object.name(), cls));
    return false;
  }
  const OpInfo* o = info->find_op(op);
  if (!o) {
    log_.error.write(fmt::format("call: class {} has no operation {}", cls, op));
    return false;
  }
  return invoke(static_cast<Script&>(*part), *o, arg);
}

void Engine::call_later(Script& script, std::string_view op, double seconds) {
  const OpInfo* info = script.info_->find_op(op);
  if (!info) throw_fault(fmt::format("delayed call of unknown operation \"{}\"", op));
  scheduler_.call_later(script, *info, seconds);
}

void Engine::start_routine(Script& script, std::string_view name, Routine routine) {
  scheduler_.start_routine(script, name, std::move(routine));
}

bool Engine::click(Button& button) { return run_bindings(button, button.bindings); }
bool Engine::press(Button& button) { return run_bindings(button, button.press_bindings); }
bool Engine::release(Button& button) { return run_bindings(button, button.release_bindings); }

bool Engine::run_bindings(Button& button, const std::vector<ButtonBinding>& bindings) {
  if (!button.interactable || !button.game_object().shown()) return false;
  for (std::size_t i = 0; i < bindings.size(); ++i) {
    const ButtonBinding& b = bindings[i];
    Part* target = b.target.get();
    if (!b.tag.empty()) {
      // Addressed by tag: whichever shown object carries it now (the running level's "Win", say).
      GameObject* o = find_with_tag(b.tag);
      target = o && b.cls ? o->find_part(*b.cls) : nullptr;
      if (!target) {
        log_.error.write(fmt::format("button '{}': binding {}: no shown object tagged \"{}\" has a {} script",
                                     button.game_object().name(), i, b.tag, b.cls ? b.cls->name : "?"));
        continue;
      }
    }
    if (!target || !b.op) {
      log_.error.write(
          fmt::format("button '{}': binding {} has no live target", button.game_object().name(), i));
      continue;
    }
    invoke(static_cast<Script&>(*target), *b.op, b.arg);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Contacts

void Engine::deliver_contact(GameObject& a, GameObject& b, bool trigger) {
  // Most contacts are between objects no script listens on: this flag is on the line the contact pass
  // just read, where their ids and script lists are two trips to memory each.
  if (!a.hears_contacts_ && !b.hears_contacts_) return;
  const ObjectId ia = a.cold_->id, ib = b.cold_->id;
  auto side = [&](ObjectId self_id, ObjectId other_id) {
    GameObject* self = get(self_id);
    GameObject* other = get(other_id);
    if (!self || !other || !self->shown_ || self->destroy_pending_) return;
    for (std::size_t i = 0; i < self->cold_->scripts.size(); ++i) {
      Script& s = *self->cold_->scripts[i];
      if (trigger && s.info_->on_trigger_enter) {
        guarded(&s, "on_trigger_enter", [&] { s.info_->on_trigger_enter(s, *other); });
      } else if (!trigger && s.info_->on_collision_enter) {
        guarded(&s, "on_collision_enter", [&] { s.info_->on_collision_enter(s, *other); });
      }
      if (!alive(self_id) || !alive(other_id)) return;
    }
  };
  side(ia, ib);
  side(ib, ia);
}

void Engine::inject_contact(GameObject& a, GameObject& b) {
  bool trigger = false, any_a = false, any_b = false;
  auto scan = [&](const GameObject& o, bool& any) {
    for (const auto& p : o.cold_->parts)
      if (p->type_key() == part_type_key<Collider>()) {
        any = true;
        trigger = trigger || static_cast<Collider&>(*p).trigger;
      }
  };
  scan(a, any_a);
  scan(b, any_b);
  // Two solids collide; anything else (a trigger, or an object without colliders) is a trigger enter.
  deliver_contact(a, b, trigger || !any_a || !any_b);
}

}  // namespace convoy
