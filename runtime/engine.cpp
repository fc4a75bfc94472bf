#include "runtime/engine.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/reserve.h"

namespace convoy {

// ---------------------------------------------------------------------------------------------------
// Construction and teardown

Engine::Engine(EngineOptions options)
    : store_(options.store ? std::move(options.store) : std::make_unique<ProgressStore>()),
      scenes_(std::move(options.scenes)),
      ads_(options.ads ? std::move(options.ads) : std::make_unique<SimulatedAds>()),
      app_(options.app ? std::move(options.app) : std::make_unique<AppServices>()),
      random_(options.seed),
      config_(std::move(options.config)) {
  dynamics_on_ = options.dynamics;
  app_->set_log(&log_);
}

Engine::~Engine() {
  scheduler_.clear();
  // Class-wide handles go first, then the objects, while the engine they belong to is still whole.
  class_values_.clear();
  clear_objects();
  flush_store();
}

void Engine::flush_store() {
  store_->end_frame();
  store_->flush();
}

// ---------------------------------------------------------------------------------------------------
// Objects and parts

void Engine::reserve_objects(std::size_t count) {
  reserve_more(under_construction_, count);
  shown_.reserve(count);
  // An object of a level carries a collider or none, seldom more; a guess too high costs only address
  // space, since the pages past the colliders actually added are never touched.
  contacts_.reserve(count);
}

void Engine::on_object_created(GameObject& o) { under_construction_.push_back(&o); }

void Engine::on_part_added(Part& part, const ClassInfo* info) {
  if (part.type_key() == part_type_key<Collider>()) contacts_.add(static_cast<Collider&>(part));
  if (part.type_key() == part_type_key<RigidBody>()) contacts_.structure_changed();
  if (part.type_key() == part_type_key<Camera>()) cameras_.push_back(&static_cast<Camera&>(part));
  if (part.type_key() == part_type_key<SoundSource>()) ++sound_sources_;
  vehicles_.on_part_added(part);
  dynamics_.on_part_added(part);
  if (info && info->kind == PartKind::kScript) {
    auto& s = static_cast<Script&>(part);
    s.info_ = info;
    s.game_object().cold_->scripts.push_back(&s);
    on_script_added(s);
  }
}

void Engine::on_script_added(Script& s) {
  // Attaching a script to an older object puts it out of creation order; the lists are re-sorted
  // before the next frame calls rather than shifted here, which may be mid-loop.
  const uint64_t seq = s.game_object().sequence();
  static constexpr FrameHooks kNone;
  const FrameHooks& hooks = s.info_->frame_hooks ? *s.info_->frame_hooks : kNone;
  if ((hooks.on_frame || hooks.on_late_frame) && seq < last_hook_seq_) hooks_unsorted_ = true;
  last_hook_seq_ = std::max(last_hook_seq_, seq);
  if (hooks.on_frame) s.frame_index_ = frame_hooks_.add(s, hooks.on_frame);
  if (hooks.on_late_frame) s.late_index_ = late_hooks_.add(s, hooks.on_late_frame);
  GameObject& o = s.game_object();
  if (s.info_->on_trigger_enter || s.info_->on_collision_enter) o.hears_contacts_ = true;
  if (o.shown_) {
    // Added to an object that is already live: it catches up with the hooks it missed.
    shown_.add_script(s);
    s.created_ = true;
    if (s.info_->on_create) call_hook(s, s.info_->on_create, "on_create");
    if (s.info_->on_show && o.shown_) call_hook(s, s.info_->on_show, "on_show");
    if (s.enabled_) queue_start(s);
  }
}

void Engine::activate_constructed() {
  while (!under_construction_.empty()) {
    std::vector<GameObject*> batch;
    batch.swap(under_construction_);
    // A scene's objects come in creation order already: checking that is one pass, a sort several.
    const auto by_sequence = [](const GameObject* a, const GameObject* b) {
      return a->sequence() < b->sequence();
    };
    if (!std::is_sorted(batch.begin(), batch.end(), by_sequence))
      std::sort(batch.begin(), batch.end(), by_sequence);
    for (GameObject* o : batch) o->constructed_ = true;
    for (GameObject* o : batch) {
      if (!alive(o->cold_->id) || o->shown_) continue;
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
    built.push_back(under_construction_[i]->cold_->id);
  for (ObjectId id : built)
    if (GameObject* o = get(id)) destroy_now(*o);
}

void Engine::destroy(GameObject& object) {
  if (object.destroy_pending_) return;
  // The children go with it, so until the end of the frame they are as good as gone too: no delayed
  // calls, routines or contacts. Each is queued in case a script moves it out from under the parent.
  auto mark = [this](auto& self, GameObject& o) -> void {
    o.destroy_pending_ = true;
    destroy_queue_.push_back(o.cold_->id);
    // A script that has not started never will (and so gets no frame calls): it is switched off,
    // which the start queue and the frame loops already pass by. Started ones finish the frame.
    for (Script* s : o.cold_->scripts) {
      if (s->started_) continue;
      s->enabled_ = false;
      update_runnable(*s);
    }
    for (GameObject* c : o.cold_->children) self(self, *c);
  };
  mark(mark, object);
}

void Engine::set_kept(GameObject& o, bool kept) {
  // An object belongs where its parent does: it is kept across loads exactly when its parent is.
  o.kept_ = kept;
  for (GameObject* c : o.cold_->children) set_kept(*c, kept);
}

void Engine::keep_across_loads(GameObject& object) {
  if (object.parent_) object.set_parent(nullptr, true);
  set_kept(object, true);
}

void Engine::destroy_now(GameObject& o, bool bulk) {
  while (!o.cold_->children.empty()) destroy_now(*o.cold_->children.back(), bulk);
  if (o.parent_) {
    auto& siblings = o.parent_->cold_->children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), &o));
    o.parent_ = nullptr;
  }
  if (!bulk && o.shown_) shown_.remove(o);
  if (o.routines_ > 0) scheduler_.kill_routines_of(o);
  for (const auto& part : o.cold_->parts) {
    if (part->type_key() == part_type_key<Collider>()) contacts_.remove(static_cast<Collider&>(*part));
    if (part->type_key() == part_type_key<Camera>()) std::erase(cameras_, static_cast<Camera*>(part.get()));
    if (part->type_key() == part_type_key<SoundSource>()) --sound_sources_;
  }
  for (Script* s : o.cold_->scripts) {
    if (s->frame_index_ != UINT32_MAX) frame_hooks_.remove(s->frame_index_);
    if (s->late_index_ != UINT32_MAX) late_hooks_.remove(s->late_index_);
    hooks_dirty_ = true;
  }
  // Built but unloaded or destroyed before it was activated.
  if (!o.constructed_) std::erase(under_construction_, &o);
  // Start-queue entries name the object by id, so they read as gone from here on.
  free_object(o);
}

void Engine::run_destroys() {
  if (destroy_queue_.empty()) return;
  std::vector<ObjectId> queue;
  queue.swap(destroy_queue_);
  for (ObjectId id : queue)
    if (GameObject* o = get(id)) destroy_now(*o);
}

void Engine::rebuild_shown_index() {
  shown_.clear();
  for (uint32_t i = 0; i < objects_.size(); ++i)
    if (GameObject* o = objects_[i].get(); o && o->shown_) shown_.add(*o);
}

// ---------------------------------------------------------------------------------------------------
// Shown state and hooks

void Engine::on_active_changed(GameObject& o) { propagate_shown(o, o.parent_ ? o.parent_->shown_ : true); }

void Engine::on_parent_changed(GameObject& o) {
  contacts_.structure_changed();
  dynamics_.structure_changed();
  // Moved under another parent, it and its subtree now belong where the parent does: a kept object
  // moved under a scene object goes with that scene, and the other way round.
  if (o.parent_) {
    set_kept(o, o.parent_->kept_);
  }
  propagate_shown(o, o.parent_ ? o.parent_->shown_ : true);
}

void Engine::on_tag_changed(GameObject& o, const std::string& old_tag) {
  if (o.shown_) shown_.retag(o, old_tag);
}

void Engine::propagate_shown(GameObject& o, bool parent_shown) {
  if (!o.constructed_ || !alive(o.cold_->id)) return;
  const bool want = parent_shown && o.active_self_;
  if (want != o.shown_) {
    o.shown_ = want;
    if (want)
      became_shown(o);
    else
      became_hidden(o);
  }
  // Hooks above may have changed the tree; walk what is there now.
  for (std::size_t i = 0; i < o.cold_->children.size(); ++i) propagate_shown(*o.cold_->children[i], o.shown_);
}

void Engine::became_shown(GameObject& o) {
  shown_.add(o);
  for (std::size_t i = 0; sound_sources_ && i < o.cold_->parts.size(); ++i) {
    const auto& part = o.cold_->parts[i];
    if (part->type_key() != part_type_key<SoundSource>()) continue;
    auto& sound = static_cast<SoundSource&>(*part);
    if (sound.play_on_show) sound.play();
  }
  for (std::size_t i = 0; i < o.cold_->scripts.size() && o.shown_; ++i) {
    Script& s = *o.cold_->scripts[i];
    if (!s.created_) {
      s.created_ = true;
      if (s.info_->on_create) call_hook(s, s.info_->on_create, "on_create");
    }
    if (!o.shown_) break;
    if (s.info_->on_show) call_hook(s, s.info_->on_show, "on_show");
    if (!s.started_ && s.enabled_) queue_start(s);
    update_runnable(s);
  }
}

void Engine::became_hidden(GameObject& o) {
  shown_.remove(o);
  if (o.routines_ > 0) scheduler_.kill_routines_of(o);
  for (std::size_t i = 0; i < o.cold_->scripts.size(); ++i) {
    Script& s = *o.cold_->scripts[i];
    update_runnable(s);
    if (s.info_->on_hide) call_hook(s, s.info_->on_hide, "on_hide");
    if (o.shown_) break;  // a hook showed it again
  }
}

void Engine::update_runnable(Script& s) {
  // Shown, enabled and started: what the frame loops test, as the entry's script pointer.
  const bool runnable = s.started_ && s.enabled_ && s.game_object().shown_;
  if (s.frame_index_ != UINT32_MAX) frame_hooks_.set_runnable(s.frame_index_, runnable);
  if (s.late_index_ != UINT32_MAX) late_hooks_.set_runnable(s.late_index_, runnable);
}

void Engine::on_script_enabled_changed(Script& s) {
  update_runnable(s);
  if (s.enabled_ && !s.started_ && s.game_object().shown_) queue_start(s);
}

// ---------------------------------------------------------------------------------------------------
// Scenes

GameObject* Engine::find_by_scene_id(std::string_view id) const {
  auto it = scene_ids_.find(id);
  return it == scene_ids_.end() ? nullptr : get(it->second);
}

void Engine::load_scene(std::string_view name) {
  if (!scenes_ || scenes_->index_of(name) < 0) {
    log_.error.write(fmt::format("load of scene \"{}\" ignored: it is not in the build list", name));
    return;
  }
  pending_load_ = std::string(name);
}

void Engine::load_scene(int build_index) {
  const std::string name = scenes_ ? scenes_->name_of(build_index) : std::string();
  if (name.empty()) {
    log_.error.write(fmt::format("load of build index {} ignored: there is no such scene", build_index));
    return;
  }
  pending_load_ = name;
}

void Engine::unload_scene_objects() {
  // The shown index is rebuilt in one pass below rather than edited per object.
  for (uint32_t i = 0; i < objects_.size(); ++i) {
    GameObject* o = objects_[i].get();
    if (o && !o->kept_ && !o->parent_) destroy_now(*o, true);
  }
  // What is left in these belongs to kept objects: their starts, destroys and activations still happen.
  std::erase_if(start_queue_, [this](const StartEntry& e) { return !alive(e.object); });
  std::erase_if(destroy_queue_, [this](ObjectId id) { return !alive(id); });
  rebuild_shown_index();
}

void Engine::apply_scene_load() {
  const std::string name = std::move(*pending_load_);
  pending_load_.reset();
  unload_scene_objects();
  scene_name_ = name;
  scene_index_ = scenes_->index_of(name);
  set_sky(nullptr);
  scene_ids_.clear();
  const std::size_t kept_unbuilt = under_construction_.size();
  try {
    scenes_->instantiate(name, *this, &scene_ids_);
  } catch (const std::exception& e) {
    log_.error.write(fmt::format("scene \"{}\" could not be loaded: {}", name, e.what()));
    drop_built_since(kept_unbuilt);
    scene_ids_.clear();
  }
  activate_constructed();
}

std::string Engine::config_value(std::string_view key) const {
  auto it = config_.find(key);
  return it == config_.end() ? std::string() : it->second;
}

GameObject& Engine::require_with_tag(std::string_view tag) const {
  if (GameObject* o = find_with_tag(tag)) return *o;
  throw_fault(fmt::format("no shown object is tagged \"{}\"", tag));
}

const Camera* Engine::current_camera() const {
  const Camera* best = nullptr;
  for (const Camera* c : cameras_) {
    if (!c->enabled || !c->game_object().shown() || c->game_object().destroy_pending()) continue;
    if (!best || c->priority > best->priority) best = c;
  }
  return best;
}

}  // namespace convoy
