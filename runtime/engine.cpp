#include "runtime/engine.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace convoy {

uint64_t seq_of(const GameObject* o) { return o->sequence(); }
uint64_t seq_of(const Script* s) { return s->game_object().sequence(); }

namespace {

constexpr const char* kHookCreate = "on_create";
constexpr const char* kHookShow = "on_show";
constexpr const char* kHookHide = "on_hide";
constexpr const char* kHookStart = "on_start";
constexpr const char* kHookFrame = "on_frame";
constexpr const char* kHookLate = "on_late_frame";
constexpr const char* kHookTrigger = "on_trigger_enter";
constexpr const char* kHookCollision = "on_collision_enter";

bool by_seq(const GameObject* a, const GameObject* b) { return a->sequence() < b->sequence(); }

template <class T>
void ordered_insert(std::vector<T*>& set, T* item, uint64_t seq) {
  if (set.empty() || seq_of(set.back()) <= seq) {
    set.push_back(item);
    return;
  }
  auto it = std::upper_bound(set.begin(), set.end(), seq, [](uint64_t s, T* x) { return s < seq_of(x); });
  set.insert(it, item);
}

template <class T>
void ordered_erase(std::vector<T*>& set, T* item, uint64_t seq) {
  auto it = std::lower_bound(set.begin(), set.end(), seq, [](T* x, uint64_t s) { return seq_of(x) < s; });
  for (; it != set.end() && seq_of(*it) == seq; ++it) {
    if (*it == item) {
      set.erase(it);
      return;
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Construction and teardown

Engine::Engine(EngineOptions options)
    : store_(options.store ? std::move(options.store) : std::make_unique<ProgressStore>()),
      scenes_(std::move(options.scenes)),
      ads_(options.ads ? std::move(options.ads) : std::make_unique<SimulatedAds>()),
      app_(options.app ? std::move(options.app) : std::make_unique<AppServices>()),
      random_(options.seed),
      config_(std::move(options.config)),
      new_run_(options.new_run) {
  app_->set_log(&log_);
  // A new engine is a new run of the game: class-wide values start from scratch.
  if (new_run_) Registry::global().run_resets();
}

Engine::~Engine() {
  for (uint32_t i = 0; i < routines_.size(); ++i)
    if (routines_[i].handle) routines_[i].handle.destroy();
  routines_.clear();
  // Objects go before the registry's class-wide handles could be read against a dead engine.
  for (Slot& s : slots_) s.object.reset();
  flush_store();
  if (new_run_) Registry::global().run_resets();
}

void Engine::flush_store() {
  store_->end_frame();
  store_->flush();
}

GameObject& Engine::create_object(std::string name, std::string tag, bool active, GameObject* parent) {
  uint32_t slot;
  if (!free_slots_.empty()) {
    slot = free_slots_.back();
    free_slots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.push_back(Slot{});
  }
  auto object = std::unique_ptr<GameObject>(new GameObject());
  GameObject& o = *object;
  o.engine_ = this;
  o.id_ = ObjectId{slot, slots_[slot].gen};
  o.seq_ = next_seq_++;
  o.scene_ = scene_id_;
  o.name_ = std::move(name);
  o.tag_ = std::move(tag);
  o.active_self_ = active;
  slots_[slot].object = std::move(object);
  ++live_objects_;
  if (parent) {
    o.parent_ = parent;
    o.scene_ = parent->scene_;
    o.kept_ = parent->kept_;
    parent->children_.push_back(&o);
  }
  under_construction_.push_back(&o);
  return o;
}

GameObject* Engine::get(ObjectId id) const { return alive(id) ? slots_[id.slot].object.get() : nullptr; }

void Engine::on_part_added(Part& part) {
  if (part.type_key() == part_type_key<Collider>()) contacts_.add(static_cast<Collider&>(part));
  if (part.type_key() == part_type_key<RigidBody>()) contacts_.structure_changed();
}

void Engine::activate_constructed() {
  while (!under_construction_.empty()) {
    std::vector<GameObject*> batch;
    batch.swap(under_construction_);
    std::sort(batch.begin(), batch.end(), by_seq);
    for (GameObject* o : batch) o->constructed_ = true;
    for (GameObject* o : batch) {
      if (!alive(o->id_) || o->shown_) continue;
      bool want = true;
      for (const GameObject* p = o; p; p = p->parent_) want = want && p->active_self_ && p->constructed_;
      if (want) {
        o->shown_ = true;
        became_shown(*o);
      }
    }
  }
}

GameObject* Engine::spawn(const TemplateRef& tmpl, Vec3 position, Quat rotation) {
  if (!tmpl) throw_fault("spawn of an empty template");
  const std::size_t first = under_construction_.size();
  GameObject* root = nullptr;
  try {
    root = &tmpl->instantiate(*this, position, rotation);
  } catch (...) {
    // A half-built copy must not show up at the next activation.
    drop_built_since(first);
    throw;
  }
  activate_constructed();
  return root;
}

void Engine::drop_built_since(std::size_t first) {
  // By id: destroying a root frees its children, which may come later in the list.
  std::vector<ObjectId> built;
  for (std::size_t i = first; i < under_construction_.size(); ++i)
    built.push_back(under_construction_[i]->id_);
  for (ObjectId id : built)
    if (GameObject* o = get(id)) destroy_now(*o);
}

void Engine::destroy(GameObject& object) {
  if (object.destroy_pending_) return;
  // The children go with it, so until the end of the frame they are as good as gone too: no delayed
  // calls, routines or contacts. Each is queued in case a script moves it out from under the parent.
  auto mark = [this](auto& self, GameObject& o) -> void {
    o.destroy_pending_ = true;
    destroy_queue_.push_back(o.id_);
    for (GameObject* c : o.children_) self(self, *c);
  };
  mark(mark, object);
}

void Engine::keep_across_loads(GameObject& object) {
  if (object.parent_) object.set_parent(nullptr, true);
  auto mark = [](auto& self, GameObject& o) -> void {
    o.scene_ = 0;
    o.kept_ = true;
    for (GameObject* c : o.children_) self(self, *c);
  };
  mark(mark, object);
}

void Engine::destroy_now(GameObject& o, bool bulk) {
  while (!o.children_.empty()) destroy_now(*o.children_.back(), bulk);
  if (o.parent_) {
    auto& siblings = o.parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), &o));
    o.parent_ = nullptr;
  }
  if (!bulk) unindex(o);
  if (o.routines_ > 0) kill_routines_of(o);
  for (const auto& part : o.parts_)
    if (part->type_key() == part_type_key<Collider>()) contacts_.remove(static_cast<Collider&>(*part));
  for (Script* s : o.scripts_) {
    if (s->frame_index_ != UINT32_MAX) frame_hooks_[s->frame_index_] = HookEntry{nullptr, nullptr, false};
    if (s->late_index_ != UINT32_MAX) late_hooks_[s->late_index_] = HookEntry{nullptr, nullptr, false};
    hooks_dirty_ = true;
  }
  // Built but unloaded or destroyed before it was activated.
  if (!o.constructed_) std::erase(under_construction_, &o);
  const uint32_t slot = o.id_.slot;
  slots_[slot].object.reset();
  ++slots_[slot].gen;
  free_slots_.push_back(slot);
  --live_objects_;
}

void Engine::unindex(GameObject& o) {
  if (o.shown_) {
    if (auto it = by_tag_.find(o.tag_); it != by_tag_.end()) ordered_erase(it->second, &o, o.seq_);
    for (Script* s : o.scripts_) ordered_erase(by_class_[s->info_], s, o.seq_);
  }
  for (Script* s : o.scripts_)
    std::replace(start_queue_.begin(), start_queue_.end(), s, static_cast<Script*>(nullptr));
}

void Engine::run_destroys() {
  if (destroy_queue_.empty()) return;
  std::vector<ObjectId> queue;
  queue.swap(destroy_queue_);
  for (ObjectId id : queue)
    if (GameObject* o = get(id)) destroy_now(*o);
}

void Engine::rebuild_indexes() {
  for (auto& [tag, set] : by_tag_) set.clear();
  for (auto& [cls, set] : by_class_) set.clear();
  for (Slot& slot : slots_) {
    GameObject* o = slot.object.get();
    if (!o || !o->shown_) continue;
    ordered_insert(by_tag_[o->tag_], o, o->seq_);
    for (Script* s : o->scripts_) ordered_insert(by_class_[s->info_], s, o->seq_);
  }
}

// ---------------------------------------------------------------------------------------------------
// Shown state and hooks

void GameObject::set_active(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  engine_->on_active_changed(*this);
}

void Engine::on_active_changed(GameObject& o) { propagate_shown(o, o.parent_ ? o.parent_->shown_ : true); }

void Engine::on_parent_changed(GameObject& o) {
  contacts_.structure_changed();
  propagate_shown(o, o.parent_ ? o.parent_->shown_ : true);
}

void Engine::on_tag_changed(GameObject& o, const std::string& old_tag) {
  if (!o.shown_) return;
  if (auto it = by_tag_.find(old_tag); it != by_tag_.end()) ordered_erase(it->second, &o, o.seq_);
  ordered_insert(by_tag_[o.tag_], &o, o.seq_);
}

void Engine::propagate_shown(GameObject& o, bool parent_shown) {
  if (!o.constructed_ || !alive(o.id_)) return;
  const bool want = parent_shown && o.active_self_;
  if (want != o.shown_) {
    o.shown_ = want;
    if (want)
      became_shown(o);
    else
      became_hidden(o);
  }
  // Hooks above may have changed the tree; walk what is there now.
  for (std::size_t i = 0; i < o.children_.size(); ++i) propagate_shown(*o.children_[i], o.shown_);
}

void Engine::became_shown(GameObject& o) {
  ordered_insert(by_tag_[o.tag_], &o, o.seq_);
  for (Script* s : o.scripts_) ordered_insert(by_class_[s->info_], s, o.seq_);
  for (const auto& part : o.parts_) {
    if (part->type_key() != part_type_key<SoundSource>()) continue;
    auto& sound = static_cast<SoundSource&>(*part);
    if (sound.play_on_show) sound.play();
  }
  for (std::size_t i = 0; i < o.scripts_.size() && o.shown_; ++i) {
    Script& s = *o.scripts_[i];
    if (!s.created_) {
      s.created_ = true;
      if (s.info_->on_create) call_hook(s, s.info_->on_create, kHookCreate);
    }
    if (!o.shown_) break;
    if (s.info_->on_show) call_hook(s, s.info_->on_show, kHookShow);
    if (!s.started_ && s.enabled_) start_queue_.push_back(&s);
    update_runnable(s);
  }
}

void Engine::became_hidden(GameObject& o) {
  if (auto it = by_tag_.find(o.tag_); it != by_tag_.end()) ordered_erase(it->second, &o, o.seq_);
  for (Script* s : o.scripts_) ordered_erase(by_class_[s->info_], s, o.seq_);
  if (o.routines_ > 0) kill_routines_of(o);
  for (std::size_t i = 0; i < o.scripts_.size(); ++i) {
    Script& s = *o.scripts_[i];
    update_runnable(s);
    if (s.info_->on_hide) call_hook(s, s.info_->on_hide, kHookHide);
    if (o.shown_) break;  // a hook showed it again
  }
}

void Engine::update_runnable(Script& s) {
  s.runnable_ = s.started_ && s.enabled_ && s.game_object().shown_;
  if (s.frame_index_ != UINT32_MAX) frame_hooks_[s.frame_index_].runnable = s.runnable_;
  if (s.late_index_ != UINT32_MAX) late_hooks_[s.late_index_].runnable = s.runnable_;
}

void Script::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  engine().on_script_enabled_changed(*this);
}

void Engine::on_script_enabled_changed(Script& s) {
  update_runnable(s);
  if (s.enabled_ && !s.started_ && s.game_object().shown_) start_queue_.push_back(&s);
}

Script& GameObject::add_script(const ClassInfo& info) {
  std::unique_ptr<Script> script = info.make();
  Script& s = *script;
  s.info_ = &info;
  for (const FieldInfo& f : info.fields)
    if (f.bind_name) f.bind_name(s);
  attach(std::move(script), info.key);
  scripts_.push_back(&s);
  engine_->on_script_added(s);
  return s;
}

void Engine::on_script_added(Script& s) {
  // Attaching a script to an older object puts it out of creation order; the lists are re-sorted
  // before the next frame calls rather than shifted here, which may be mid-loop.
  const uint64_t seq = seq_of(&s);
  if ((s.info_->on_frame || s.info_->on_late_frame) && seq < last_hook_seq_) hooks_unsorted_ = true;
  last_hook_seq_ = std::max(last_hook_seq_, seq);
  if (s.info_->on_frame) {
    s.frame_index_ = static_cast<uint32_t>(frame_hooks_.size());
    frame_hooks_.push_back({&s, s.info_->on_frame});
  }
  if (s.info_->on_late_frame) {
    s.late_index_ = static_cast<uint32_t>(late_hooks_.size());
    late_hooks_.push_back({&s, s.info_->on_late_frame});
  }
  GameObject& o = s.game_object();
  if (o.shown_) {
    // Added to an object that is already live: it catches up with the hooks it missed.
    ordered_insert(by_class_[s.info_], &s, o.seq_);
    s.created_ = true;
    if (s.info_->on_create) call_hook(s, s.info_->on_create, kHookCreate);
    if (s.info_->on_show && o.shown_) call_hook(s, s.info_->on_show, kHookShow);
    if (s.enabled_) start_queue_.push_back(&s);
  }
}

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
  std::string line = script ? fmt::format("script fault in {}.{} (object '{}'): {}", script->info_->name, op,
                                          script->game_object().name(), what)
                            : fmt::format("script fault in {}: {}", op, what);
  // A fault in a frame hook repeats every frame: after ten lines the log only says so at 100, 1000, ...
  const uint64_t n = ++fault_counts_[line];
  if (n <= 10) {
    log_.error.write(line);
    return;
  }
  uint64_t mark = 100;
  while (mark < n && mark <= UINT64_MAX / 10) mark *= 10;
  if (n == mark) log_.error.write(fmt::format("{} (happened {} times)", line, n));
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
  Script* s = info ? object.find_script(*info) : nullptr;
  if (!s) {
    log_.error.write(fmt::format("call: object '{}' has no script {}", object.name(), cls));
    return false;
  }
  const OpInfo* o = info->find_op(op);
  if (!o) {
    log_.error.write(fmt::format("call: class {} has no operation {}", cls, op));
    return false;
  }
  return invoke(*s, *o, arg);
}

bool Engine::click(Button& button) {
  if (!button.interactable || !button.game_object().shown()) return false;
  for (std::size_t i = 0; i < button.bindings.size(); ++i) {
    const ButtonBinding& b = button.bindings[i];
    Script* target = b.target.get();
    if (!target || !b.op) {
      log_.error.write(
          fmt::format("button '{}': binding {} has no live target", button.game_object().name(), i));
      continue;
    }
    invoke(*target, *b.op, b.arg);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Lookups

GameObject* Engine::find_with_tag(std::string_view tag) const {
  auto it = by_tag_.find(tag);
  return it == by_tag_.end() || it->second.empty() ? nullptr : it->second.front();
}

std::vector<GameObject*> Engine::find_all_with_tag(std::string_view tag) const {
  auto it = by_tag_.find(tag);
  return it == by_tag_.end() ? std::vector<GameObject*>() : it->second;
}

Script* Engine::find_first(const ClassInfo& info) const {
  auto it = by_class_.find(&info);
  return it == by_class_.end() || it->second.empty() ? nullptr : it->second.front();
}

GameObject* Engine::find_by_name(std::string_view name) const {
  GameObject* best = nullptr;
  for (const Slot& s : slots_) {
    GameObject* o = s.object.get();
    if (o && o->name_ == name && (!best || o->seq_ < best->seq_)) best = o;
  }
  return best;
}

// ---------------------------------------------------------------------------------------------------
// Scenes

void Engine::load_scene(std::string_view name) {
  if (!scenes_ || scenes_->index_of(name) < 0) {
    log_.error.write(fmt::format("load of scene \"{}\" ignored: it is not in the build list", name));
    return;
  }
  pending_load_ = PendingLoad{std::string(name)};
}

void Engine::load_scene(int build_index) {
  const std::string name = scenes_ ? scenes_->name_of(build_index) : std::string();
  if (name.empty()) {
    log_.error.write(fmt::format("load of build index {} ignored: there is no such scene", build_index));
    return;
  }
  pending_load_ = PendingLoad{name};
}

void Engine::unload_scene_objects() {
  // Scripts queued to start that belong to the old scene go with it.
  std::erase_if(start_queue_, [](Script* s) { return !s || !s->game_object().kept_; });
  // The indexes are rebuilt in one pass below rather than edited per object.
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    GameObject* o = slots_[i].object.get();
    if (o && !o->kept_ && !o->parent_) destroy_now(*o, true);
  }
  // What is left in both belongs to kept objects: their destroys and activations still happen.
  std::erase_if(destroy_queue_, [this](ObjectId id) { return !alive(id); });
  rebuild_indexes();
}

void Engine::apply_scene_load() {
  const std::string name = std::move(pending_load_->name);
  pending_load_.reset();
  unload_scene_objects();
  ++scene_id_;
  scene_name_ = name;
  scene_index_ = scenes_->index_of(name);
  sky_.reset();
  const std::size_t kept_unbuilt = under_construction_.size();
  try {
    scenes_->instantiate(name, *this);
  } catch (const std::exception& e) {
    log_.error.write(fmt::format("scene \"{}\" could not be loaded: {}", name, e.what()));
    drop_built_since(kept_unbuilt);
  }
  activate_constructed();
}

// ---------------------------------------------------------------------------------------------------
// The frame

void Engine::set_time_scale(float scale) {
  // NaN and negative scales stop time; very large ones are capped so the clock stays finite.
  time_scale_ = scale > 0.0f ? std::min(scale, 100.0f) : 0.0f;
}

void Engine::run_starts() {
  if (start_queue_.empty()) return;
  std::stable_sort(start_queue_.begin(), start_queue_.end(), [](Script* a, Script* b) {
    if (!a || !b) return a != nullptr && b == nullptr;
    return seq_of(a) < seq_of(b);
  });
  for (std::size_t i = 0; i < start_queue_.size(); ++i) {
    Script* s = start_queue_[i];
    if (!s || s->started_ || !s->enabled_ || !s->game_object().shown_) continue;
    s->started_ = true;
    update_runnable(*s);
    if (s->info_->on_start) call_hook(*s, s->info_->on_start, kHookStart);
  }
  start_queue_.clear();
}

void Engine::deliver_contact(GameObject& a, GameObject& b, bool trigger) {
  const ObjectId ia = a.id_, ib = b.id_;
  auto side = [&](ObjectId self_id, ObjectId other_id) {
    GameObject* self = get(self_id);
    GameObject* other = get(other_id);
    if (!self || !other || !self->shown_ || self->destroy_pending_) return;
    for (std::size_t i = 0; i < self->scripts_.size(); ++i) {
      Script& s = *self->scripts_[i];
      if (trigger && s.info_->on_trigger_enter) {
        guarded(&s, kHookTrigger, [&] { s.info_->on_trigger_enter(s, *other); });
      } else if (!trigger && s.info_->on_collision_enter) {
        guarded(&s, kHookCollision, [&] { s.info_->on_collision_enter(s, *other); });
      }
      if (!alive(self_id) || !alive(other_id)) return;
    }
  };
  side(ia, ib);
  side(ib, ia);
}

void Engine::inject_contact(GameObject& a, GameObject& b) {
  bool trigger = false, any_a = false, any_b = false;
  for (const auto& p : a.parts_)
    if (p->type_key() == part_type_key<Collider>()) {
      any_a = true;
      trigger = trigger || static_cast<Collider&>(*p).trigger;
    }
  for (const auto& p : b.parts_)
    if (p->type_key() == part_type_key<Collider>()) {
      any_b = true;
      trigger = trigger || static_cast<Collider&>(*p).trigger;
    }
  // Two solids collide; anything else (a trigger, or an object without colliders) is a trigger enter.
  deliver_contact(a, b, trigger || !any_a || !any_b);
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

  // 4. Contacts.
  if (delta_time_ > 0.0f) {
    const std::vector<ContactPair>& enters = contacts_.update();
    for (const ContactPair& c : enters) deliver_contact(c.a->game_object(), c.b->game_object(), c.trigger);
  }

  // 5. Frame hooks. Scripts added meanwhile wait for the next frame (they have not started yet).
  if (hooks_unsorted_) tidy_hooks(true);
  run_hooks(frame_hooks_, kHookFrame);

  // 6. Delayed calls, then routines.
  run_due();

  // 7. Late frame hooks.
  run_hooks(late_hooks_, kHookLate);

  // 8. End of frame.
  run_destroys();
  if (hooks_dirty_) tidy_hooks(false);
  store_->end_frame();
}

void Engine::run_hooks(std::vector<HookEntry>& list, const char* hook) {
  // Scripts and objects are separate allocations: fetch them a few entries ahead so that the loop
  // does not wait on memory for each one. Entries added meanwhile wait for the next frame.
  constexpr std::size_t kAhead = 8;
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i + 2 * kAhead < n) __builtin_prefetch(list[i + 2 * kAhead].script);
    if (i + kAhead < n && list[i + kAhead].script)
      __builtin_prefetch(&list[i + kAhead].script->game_object());
    const HookEntry e = list[i];  // a copy: a hook may add scripts and so move the list
    if (e.runnable) call_hook(*e.script, e.fn, hook);
  }
}

void Engine::tidy_hooks(bool sort) {
  auto tidy = [sort](std::vector<HookEntry>& list, uint32_t Script::*index) {
    std::erase_if(list, [](const HookEntry& e) { return e.script == nullptr; });
    if (sort) {
      std::stable_sort(list.begin(), list.end(), [](const HookEntry& a, const HookEntry& b) {
        return seq_of(a.script) < seq_of(b.script);
      });
    }
    for (std::size_t i = 0; i < list.size(); ++i) list[i].script->*index = static_cast<uint32_t>(i);
  };
  tidy(frame_hooks_, &Script::frame_index_);
  tidy(late_hooks_, &Script::late_index_);
  hooks_dirty_ = false;
  if (sort) hooks_unsorted_ = false;
}

void Engine::advance(double seconds, float dt) {
  if (!(dt > 0.0f)) return;
  const auto frames = static_cast<long long>(std::ceil(seconds / dt - 1e-9));
  for (long long i = 0; i < frames && !quit_requested(); ++i) step(dt);
}

// ---------------------------------------------------------------------------------------------------
// Delayed calls and routines

void Engine::call_later(Script& script, std::string_view op, double seconds) {
  const OpInfo* info = script.info_->find_op(op);
  if (!info) throw_fault(fmt::format("delayed call of unknown operation \"{}\"", op));
  if (!(seconds > 0.0)) seconds = 0.0;  // negative and NaN delays mean the next frame
  calls_.push(DelayedCall{{clock_ + seconds, schedule_seq_++}, script.game_object().id_, &script, info});
}

std::size_t Engine::pending_calls() const { return calls_.size(); }

void Engine::start_routine(Script& script, std::string_view name, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return;
  GameObject& o = script.game_object();
  if (!o.shown_ || o.destroy_pending_) {
    h.destroy();  // a routine of a hidden object would stop at once
    return;
  }
  uint32_t slot;
  if (!free_routines_.empty()) {
    slot = free_routines_.back();
    free_routines_.pop_back();
  } else {
    slot = static_cast<uint32_t>(routines_.size());
    routines_.push_back(RoutineSlot{});
  }
  RoutineSlot& r = routines_[slot];
  r.handle = h;
  r.object = o.id_;
  r.script = &script;
  r.name = std::string(name);
  r.running = false;
  r.kill_requested = false;
  h.promise().engine = this;
  h.promise().slot = slot;
  ++o.routines_;
  ++live_routines_;
  resume_routine(slot);
}

void Engine::on_routine_wait(uint32_t slot, double seconds) {
  if (!(seconds > 0.0)) seconds = 0.0;
  wakes_.push(RoutineWake{{clock_ + seconds, schedule_seq_++}, slot, routines_[slot].gen});
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
  h.promise().engine->on_routine_wait(h.promise().slot, seconds);
}

void Engine::resume_routine(uint32_t slot) {
  routines_[slot].running = true;
  Routine::Handle h = routines_[slot].handle;
  h.resume();
  RoutineSlot& r = routines_[slot];  // the table may have grown meanwhile
  r.running = false;
  if (h.promise().error) {
    try {
      std::rethrow_exception(h.promise().error);
    } catch (const ScriptFault& e) {
      report_fault(r.script, r.name, e.what());
    } catch (const std::exception& e) {
      report_fault(r.script, r.name, std::string("unexpected error: ") + e.what());
    }
    kill_routine(slot);
  } else if (h.done() || r.kill_requested) {
    kill_routine(slot);
  }
}

void Engine::kill_routine(uint32_t slot) {
  RoutineSlot& r = routines_[slot];
  if (!r.handle) return;
  if (r.running) {
    r.kill_requested = true;  // it is executing: end it once it yields
    return;
  }
  r.handle.destroy();
  r.handle = {};
  ++r.gen;
  if (GameObject* o = get(r.object)) --o->routines_;
  r.script = nullptr;
  free_routines_.push_back(slot);
  --live_routines_;
}

void Engine::kill_routines_of(GameObject& o) {
  // A routine that is running is only marked; it ends when it yields, so keep looking past it.
  for (uint32_t i = 0; i < routines_.size() && o.routines_ > 0; ++i)
    if (routines_[i].handle && routines_[i].object == o.id_) kill_routine(i);
}

void Engine::run_due() {
  const uint64_t limit = schedule_seq_;
  later_calls_.clear();
  while (!calls_.empty() && calls_.top().due <= clock_) {
    const DelayedCall c = calls_.top();
    calls_.pop();
    if (c.seq >= limit) {
      later_calls_.push_back(c);
      continue;
    }
    GameObject* o = get(c.object);
    if (!o || o->destroy_pending_) continue;
    invoke(*c.script, *c.op);
  }
  for (const DelayedCall& c : later_calls_) calls_.push(c);

  later_wakes_.clear();
  while (!wakes_.empty() && wakes_.top().due <= clock_) {
    const RoutineWake w = wakes_.top();
    wakes_.pop();
    if (w.seq >= limit) {
      later_wakes_.push_back(w);
      continue;
    }
    if (w.slot < routines_.size() && routines_[w.slot].gen == w.gen && routines_[w.slot].handle) {
      GameObject* o = get(routines_[w.slot].object);
      if (!o || o->destroy_pending_) {
        kill_routine(w.slot);
        continue;
      }
      resume_routine(w.slot);
    }
  }
  for (const RoutineWake& w : later_wakes_) wakes_.push(w);
}

std::string Engine::config_value(std::string_view key) const {
  auto it = config_.find(key);
  return it == config_.end() ? std::string() : it->second;
}

// ---------------------------------------------------------------------------------------------------
// Small pieces that need the engine's definition

bool object_alive(const Engine* engine, ObjectId id) { return engine && engine->alive(id); }
Engine* engine_of(const GameObject* object) { return &object->engine(); }
ObjectId id_of(const GameObject* object) { return object->id(); }
GameObject* owner_of(const Part* part) { return &part->game_object(); }
Engine& Part::engine() const { return owner_->engine(); }

bool Button::click() { return engine().click(*this); }

void Script::call_later(std::string_view op, double seconds) { engine().call_later(*this, op, seconds); }
void Script::start_routine(std::string_view name, Routine routine) {
  engine().start_routine(*this, name, std::move(routine));
}
ProgressStore& Script::store() const { return engine().store(); }
void Script::log(std::string_view line) const { engine().log().debug.write(line); }
float Script::delta_time() const { return engine().delta_time(); }
float Script::time_scale() const { return engine().time_scale(); }
void Script::set_time_scale(float scale) const { engine().set_time_scale(scale); }
void Script::set_listener_volume(float volume) const { engine().set_listener_volume(volume); }
GameObject* Script::find_with_tag(std::string_view tag) const { return engine().find_with_tag(tag); }
void Script::load_scene(std::string_view name) const { engine().load_scene(name); }
void Script::load_scene(int build_index) const { engine().load_scene(build_index); }
const std::string& Script::scene_name() const { return engine().scene_name(); }
int Script::scene_index() const { return engine().scene_index(); }

}  // namespace convoy
