#pragma once
// The engine: owns the objects of the loaded scenes and runs the frame.
//
// One step, with the real frame time as input:
//   1. apply a pending scene load (creation hooks of the new scene run here);
//   2. frame time = real time x time scale; the game clock advances by it;
//   3. on_start of every shown, enabled script that has not started, in creation order;
//   4. contacts, only when the frame time is above 0;
//   5. on_frame of every shown, enabled, started script, in creation order;
//   6. due delayed calls, then due routines, each in due-time order (ties: scheduling order); what is
//      scheduled during this step waits for a later frame;
//   7. on_late_frame, in creation order;
//   8. deferred destroys, then the progress store commits what changed.

#include <cstdint>
#include <memory>
#include <optional>
#include <queue>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "physics/contacts.h"
#include "core/handle.h"
#include "core/log.h"
#include "scene/object.h"
#include "scene/parts.h"
#include "scene/registry.h"
#include "runtime/routine.h"
#include "scene/scene_library.h"
#include "runtime/script.h"
#include "services/services.h"
#include "store/progress_store.h"
#include "core/string_hash.h"

namespace convoy {

struct EngineOptions {
  uint64_t seed = 1;
  std::unique_ptr<ProgressStore> store;        // memory-only when empty
  std::shared_ptr<const SceneLibrary> scenes;  // no scenes to load when empty
  std::unique_ptr<AdsSdk> ads;                 // a SimulatedAds when empty
  std::unique_ptr<AppServices> app;            // headless app services when empty
  Config config;
  // A new engine is a new run of the game and resets every class-wide value; a scratch engine that
  // only checks content (validation) must leave them alone.
  bool new_run = true;
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  // ---- building objects (scene files, spawning and test fixtures all use this) ----
  // The object is under construction until activate_constructed() (or the next step) runs its hooks.
  GameObject& create_object(std::string name, std::string tag = {}, bool active = true,
                            GameObject* parent = nullptr);
  template <class T>
  T& add_script(GameObject& object) {
    return static_cast<T&>(object.add_script(Registry::global().of<T>()));
  }
  // Runs the creation hooks of everything built since the last call, in creation order.
  void activate_constructed();
  // Spawns a copy of a template at a placement; it runs the same lifecycle as any new object.
  GameObject* spawn(const TemplateRef& tmpl, Vec3 position, Quat rotation);
  // Deferred to the end of the frame; the object's pending calls and routines are dropped.
  void destroy(GameObject& object);
  void keep_across_loads(GameObject& object);
  GameObject* get(ObjectId id) const;

  // ---- lookups (shown objects only, creation order) ----
  GameObject* find_with_tag(std::string_view tag) const;
  // A copy: callers hide or retag what they find while looping over it.
  std::vector<GameObject*> find_all_with_tag(std::string_view tag) const;
  Script* find_first(const ClassInfo& info) const;
  template <class T>
  T* find_first() const {
    return static_cast<T*>(find_first(Registry::global().of<T>()));
  }
  GameObject* find_by_name(std::string_view name) const;  // any state; for tools, not scripts
  std::size_t object_count() const { return live_objects_; }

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
  // Steps whole frames of `dt` until `seconds` of real time have passed.
  void advance(double seconds, float dt = 1.0f / 60.0f);
  uint64_t frame_count() const { return frames_; }

  // ---- time, audio, rendering ----
  float time_scale() const { return time_scale_; }
  void set_time_scale(float scale);
  float delta_time() const { return delta_time_; }
  double game_time() const { return clock_; }
  double real_time() const { return real_clock_; }
  float listener_volume() const { return listener_volume_; }
  void set_listener_volume(float v) { listener_volume_ = v; }
  const MaterialRef& sky() const { return sky_; }
  void set_sky(MaterialRef m) { sky_ = std::move(m); }

  // ---- scripts ----
  // Runs a named operation under fault protection; false when it faulted.
  bool invoke(Script& script, const OpInfo& op, std::optional<int32_t> arg = {});
  // By class and operation name, on a script of `object`; false (and logged) when not found or faulted.
  bool invoke(GameObject& object, std::string_view cls, std::string_view op, std::optional<int32_t> arg = {});
  void call_later(Script& script, std::string_view op, double seconds);
  void start_routine(Script& script, std::string_view name, Routine routine);
  std::size_t pending_calls() const;
  std::size_t live_routines() const { return live_routines_; }
  // A button click through its bindings (refused unless interactable and shown).
  bool click(Button& button);
  // Delivers an enter between two objects as if they had just begun to overlap.
  void inject_contact(GameObject& a, GameObject& b);

  // ---- services ----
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

  // For the engine's own parts: not for scripts.
  void on_active_changed(GameObject& object);
  void on_parent_changed(GameObject& object);
  void on_tag_changed(GameObject& object, const std::string& old_tag);
  void on_script_enabled_changed(Script& script);
  void on_part_added(Part& part);
  void on_script_added(Script& script);
  void on_routine_wait(uint32_t slot, double seconds);
  bool alive(ObjectId id) const {
    return id.slot < slots_.size() && slots_[id.slot].gen == id.gen && slots_[id.slot].object;
  }
  void report_fault(const Script* script, std::string_view op, std::string_view what);

 private:
  struct Slot {
    std::unique_ptr<GameObject> object;
    uint32_t gen = 1;
  };
  // The frame loops read only these entries until they call a hook: the runnable flag is a copy of
  // the script's own, so skipped scripts cost no trip to their memory.
  struct HookEntry {
    Script* script;
    HookFn fn;
    bool runnable = false;
  };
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
    uint32_t gen = 1;
    bool running = false;
    bool kill_requested = false;
  };

  void apply_scene_load();
  void unload_scene_objects();
  void run_starts();
  void run_due();
  void run_destroys();
  void propagate_shown(GameObject& object, bool parent_shown);
  void became_shown(GameObject& object);
  void became_hidden(GameObject& object);
  void update_runnable(Script& script);
  void call_hook(Script& script, HookFn fn, const char* hook);
  void run_hooks(std::vector<HookEntry>& list, const char* hook);
  void deliver_contact(GameObject& a, GameObject& b, bool trigger);
  void kill_routines_of(GameObject& object);
  void kill_routine(uint32_t slot);
  void resume_routine(uint32_t slot);
  // `bulk`: a whole scene goes, and the indexes and start queue are rebuilt once afterwards.
  void destroy_now(GameObject& object, bool bulk = false);
  void drop_built_since(std::size_t first);  // objects under construction from that place on
  void unindex(GameObject& object);
  void rebuild_indexes();
  void tidy_hooks(bool sort);
  template <class F>
  bool guarded(const Script* script, std::string_view op, F&& f);

  std::vector<Slot> slots_;
  std::vector<uint32_t> free_slots_;
  std::size_t live_objects_ = 0;
  uint64_t next_seq_ = 1;
  std::vector<GameObject*> under_construction_;

  std::vector<HookEntry> frame_hooks_;
  std::vector<HookEntry> late_hooks_;
  std::vector<Script*> start_queue_;
  bool hooks_dirty_ = false;     // destroyed scripts left null entries to compact
  bool hooks_unsorted_ = false;  // a script was attached to an object older than the newest hooked one
  uint64_t last_hook_seq_ = 0;

  // The shown members of each tag and each class, in creation order.
  StringMap<std::vector<GameObject*>> by_tag_;
  std::unordered_map<const ClassInfo*, std::vector<Script*>> by_class_;
  std::vector<DelayedCall> later_calls_;
  std::vector<RoutineWake> later_wakes_;

  std::priority_queue<DelayedCall, std::vector<DelayedCall>, std::greater<>> calls_;
  std::priority_queue<RoutineWake, std::vector<RoutineWake>, std::greater<>> wakes_;
  std::vector<RoutineSlot> routines_;
  std::vector<uint32_t> free_routines_;
  std::size_t live_routines_ = 0;
  uint64_t schedule_seq_ = 0;

  ContactWorld contacts_;
  std::vector<ObjectId> destroy_queue_;

  struct PendingLoad {
    std::string name;
  };
  std::optional<PendingLoad> pending_load_;
  std::string scene_name_;
  int scene_index_ = -1;
  uint32_t scene_id_ = 1;  // objects kept across loads move to scene 0

  float time_scale_ = 1.0f;
  float delta_time_ = 0.0f;
  double clock_ = 0.0;
  double real_clock_ = 0.0;
  uint64_t frames_ = 0;
  float listener_volume_ = 1.0f;
  MaterialRef sky_;

  Log log_;
  std::unordered_map<std::string, uint64_t> fault_counts_;
  std::unique_ptr<ProgressStore> store_;
  std::shared_ptr<const SceneLibrary> scenes_;
  std::unique_ptr<AdsSdk> ads_;
  std::unique_ptr<AppServices> app_;
  Random random_;
  Config config_;
  bool new_run_ = true;
};

}  // namespace convoy
