#pragma once
// The engine: runs the world's objects through the frame.
//
// One step, with the real frame time as input:
//   1. apply a pending scene load (creation hooks of the new scene run here);
//   2. frame time = real time x time scale; the game clock advances by it;
//   3. on_start of every shown, enabled script that has not started, in creation order;
//      then the vehicles' controls and the dynamics world's fixed steps (while the frame time is above 0);
//   4. contacts, only when the frame time is above 0;
//   5. on_frame of every shown, enabled, started script, in creation order;
//   6. due delayed calls, then due routines, each in due-time order (ties: scheduling order); what is
//      scheduled during this step waits for a later frame;
//   7. on_late_frame, in creation order;
//   8. deferred destroys, then the progress store commits what changed.
//
// The frame lives in frame.cpp, the lifecycle of objects and scenes in engine.cpp; the scheduler, the
// shown-objects index, contacts and fault lines are classes of their own that the engine owns.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/handle.h"
#include "core/log.h"
#include "dynamics/dynamics_world.h"
#include "physics/contacts.h"
#include "runtime/class_values.h"
#include "runtime/fault_log.h"
#include "runtime/hook_list.h"
#include "runtime/routine.h"
#include "runtime/scheduler.h"
#include "runtime/script.h"
#include "runtime/shown_index.h"
#include "runtime/vehicles.h"
#include "scene/object.h"
#include "scene/parts.h"
#include "scene/registry.h"
#include "scene/scene_library.h"
#include "scene/world.h"
#include "services/services.h"
#include "store/progress_store.h"

namespace convoy {

struct EngineOptions {
  uint64_t seed = 1;
  std::unique_ptr<ProgressStore> store;        // memory-only when empty
  std::shared_ptr<const SceneLibrary> scenes;  // no scenes to load when empty
  std::unique_ptr<AdsSdk> ads;                 // a SimulatedAds when empty
  std::unique_ptr<AppServices> app;            // headless app services when empty
  Config config;
  // Off: bodies are never simulated and vehicles never move (benchmarks of the frame and the contact
  // pass over thousands of script-moved colliders, which the dynamics world would also move).
  bool dynamics = true;
};

inline EngineOptions without_dynamics() {
  EngineOptions options;
  options.dynamics = false;
  return options;
}

class Engine final : public World {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine() override;

  // ---- building objects (scene files, spawning and test fixtures all use this) ----
  // Objects are under construction until activate_constructed() (or the next step) runs their hooks.
  template <class T>
  T& add_script(GameObject& object) {
    return static_cast<T&>(add_part(object, Registry::global().of<T>()));
  }
  // Runs the creation hooks of everything built since the last call, in creation order.
  void activate_constructed();
  // Spawns a copy of a template at a placement; it runs the same lifecycle as any new object.
  GameObject* spawn(const TemplateRef& tmpl, Vec3 position, Quat rotation);
  // Deferred to the end of the frame; the object's pending calls and routines are dropped.
  void destroy(GameObject& object);
  void keep_across_loads(GameObject& object);

  // ---- lookups (shown objects only, creation order) ----
  GameObject* find_with_tag(std::string_view tag) const { return shown_.first_with_tag(tag); }
  // The same where a script needs the object: a fault naming the tag when none is shown.
  GameObject& require_with_tag(std::string_view tag) const;
  // A copy: callers hide or retag what they find while looping over it.
  std::vector<GameObject*> find_all_with_tag(std::string_view tag) const {
    const auto& all = shown_.all_with_tag(tag);
    return {all.begin(), all.end()};
  }
  // The same into a vector the caller keeps, so a per-frame lookup allocates nothing once it has room.
  void find_all_with_tag(std::string_view tag, std::vector<GameObject*>& out) const {
    const auto& all = shown_.all_with_tag(tag);
    out.assign(all.begin(), all.end());
  }
  Script* find_first(const ClassInfo& info) const { return shown_.first_of(info); }
  template <class T>
  T* find_first() const {
    return static_cast<T*>(find_first(Registry::global().of<T>()));
  }
  // The object the current scene's file built for an id, if it is still there (tools and scenarios).
  GameObject* find_by_scene_id(std::string_view id) const;

  // ---- scenes ----
  // Both take effect at the start of the next step; an unknown name or index is logged and ignored.
  void load_scene(std::string_view name);
  void load_scene(int build_index);
  bool load_pending() const { return pending_load_.has_value(); }
  const std::string& scene_name() const { return scene_name_; }
  int scene_index() const { return scene_index_; }
  const SceneLibrary* scenes() const { return scenes_.get(); }

  // ---- the frame ----
  void step(float real_dt);
  // Steps whole frames of `dt` until `seconds` of real time have passed (none for a negative or NaN
  // span; a span too long to count stops at the largest count).
  void advance(double seconds, float dt = 1.0f / 60.0f);
  uint64_t frame_count() const { return frames_; }

  // ---- time, audio ----
  float time_scale() const { return time_scale_; }
  void set_time_scale(float scale);
  float delta_time() const { return delta_time_; }
  double game_time() const { return clock_; }
  double real_time() const { return real_clock_; }
  float listener_volume() const { return listener_volume_; }
  void set_listener_volume(float v) { listener_volume_ = v; }

  // ---- scripts ----
  // Runs a named operation under fault protection; false when it faulted.
  bool invoke(Script& script, const OpInfo& op, std::optional<int32_t> arg = {});
  // By class and operation name, on a script of `object`; false (and logged) when not found or faulted.
  bool invoke(GameObject& object, std::string_view cls, std::string_view op, std::optional<int32_t> arg = {});
  // A fault when the script's class has no such operation.
  void call_later(Script& script, std::string_view op, double seconds);
  void start_routine(Script& script, std::string_view name, Routine routine);
  std::size_t pending_calls() const { return scheduler_.pending_calls(); }
  std::size_t live_routines() const { return scheduler_.live_routines(); }
  // A button click through its bindings (refused unless interactable and shown); pressing and
  // releasing run the press and release bindings under the same rule.
  bool click(Button& button) override;
  bool press(Button& button) override;
  bool release(Button& button) override;
  // The shown, enabled camera of highest priority (the first made among equals), or nullptr when
  // none is: viewers then follow the object tagged "Player".
  const Camera* current_camera() const;
  // Delivers an enter between two objects as if they had just begun to overlap.
  void inject_contact(GameObject& a, GameObject& b);
  const ContactWorld& contacts() const { return contacts_; }
  // The class-wide values of class T in this run (see class_values.h).
  template <class T>
  typename T::ClassValues& class_values() {
    return class_values_.get<T>();
  }
  ClassValueTable& value_table() { return class_values_; }
  void report_fault(const Script* script, std::string_view op, std::string_view what);
  uint64_t fault_count() const { return faults_.total(); }

  // ---- the ground ----
  // The height of the shown terrain at a world (x, z), on the surface bodies rest on; 0 where no shown
  // terrain lies (the flat ground of a level without one).
  float ground_height(float x, float z) { return dynamics_.grounds().height(x, z).value_or(0.0f); }
  Grounds& grounds() { return dynamics_.grounds(); }
  // Rigid bodies, the ground and the vehicles, stepped at 60 Hz in the frame (dynamics_world.h).
  DynamicsWorld& dynamics() { return dynamics_; }

  // ---- services ----
  // The driving controls of the keyboard and scenarios, and the vehicle step.
  Vehicles& vehicles() { return vehicles_; }
  ProgressStore& store() { return *store_; }
  Log& log() { return log_; }
  AdsSdk& ads() { return *ads_; }
  AppServices& app() { return *app_; }
  Random& random() { return random_; }
  const Config& config() const { return config_; }
  std::string config_value(std::string_view key) const;
  bool quit_requested() const { return app_->quit_requested(); }
  // Commits and waits for the store (shutdown does this too).
  void flush_store();

  // Notifications from objects and parts (see scene/world.h).
  void reserve_objects(std::size_t count) override;
  void on_object_created(GameObject& object) override;
  void on_part_added(Part& part, const ClassInfo* info) override;
  void on_active_changed(GameObject& object) override;
  void on_parent_changed(GameObject& object) override;
  void on_tag_changed(GameObject& object, const std::string& old_tag) override;
  void on_script_enabled_changed(Script& script);

 private:
  friend class Scheduler;
  // The start queue names each object by id as well, so an entry whose object went (by any path) is
  // skipped rather than read.
  struct StartEntry {
    Script* script;
    ObjectId object;
  };

  void apply_scene_load();
  void unload_scene_objects();
  void run_starts();
  void run_destroys();
  void propagate_shown(GameObject& object, bool parent_shown);
  void became_shown(GameObject& object);
  void became_hidden(GameObject& object);
  void update_runnable(Script& script);
  void on_script_added(Script& script);
  void queue_start(Script& script) { start_queue_.push_back({&script, script.game_object().id()}); }
  void call_hook(Script& script, HookFn fn, const char* hook);
  void run_hooks(const HookList& list, const char* hook);
  void deliver_contact(GameObject& a, GameObject& b, bool trigger);
  bool run_bindings(Button& button, const std::vector<ButtonBinding>& bindings);
  // `bulk`: a whole scene goes, and the shown index is rebuilt once afterwards.
  void destroy_now(GameObject& object, bool bulk = false);
  void drop_built_since(std::size_t first);  // objects under construction from that place on
  void rebuild_shown_index();
  static void set_kept(GameObject& object, bool kept);
  void tidy_hooks(bool sort);
  template <class F>
  bool guarded(const Script* script, std::string_view op, F&& f);

  std::vector<GameObject*> under_construction_;
  HookList frame_hooks_{&FrameHooks::on_frame};
  HookList late_hooks_{&FrameHooks::on_late_frame};
  std::vector<StartEntry> start_queue_;
  bool hooks_dirty_ = false;     // destroyed scripts left null entries to compact
  bool hooks_unsorted_ = false;  // a script was attached to an object older than the newest hooked one
  uint64_t last_hook_seq_ = 0;

  ShownIndex shown_;
  Scheduler scheduler_{*this};
  ContactWorld contacts_;
  Vehicles vehicles_;
  DynamicsWorld dynamics_;
  std::vector<ObjectId> destroy_queue_;
  std::vector<Camera*> cameras_;  // every camera part, in creation order: a scene has a handful
  // Sound sources among the parts: with none, showing an object need not visit each of its parts.
  std::size_t sound_sources_ = 0;

  std::optional<std::string> pending_load_;
  std::string scene_name_;
  int scene_index_ = -1;
  SceneIds scene_ids_;

  float time_scale_ = 1.0f;
  float delta_time_ = 0.0f;
  double clock_ = 0.0;
  double real_clock_ = 0.0;
  uint64_t frames_ = 0;
  float listener_volume_ = 1.0f;
  bool dynamics_on_ = true;

  Log log_;
  FaultLog faults_{log_.error};
  ClassValueTable class_values_;
  std::unique_ptr<ProgressStore> store_;
  std::shared_ptr<const SceneLibrary> scenes_;
  std::unique_ptr<AdsSdk> ads_;
  std::unique_ptr<AppServices> app_;
  Random random_;
  Config config_;
};

}  // namespace convoy

#include "runtime/script_inl.h"
