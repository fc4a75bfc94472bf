#pragma once
// The base of every game script, and all a script's header needs: the objects, the built-in parts, the
// class description and its registration, routines and class-wide values, without the engine. Hooks
// are plain member functions found by the class registration (on_create, on_show, on_hide, on_start,
// on_frame, on_late_frame, on_trigger_enter, on_collision_enter); a class pays per frame only for the
// hooks it has. The protected shorthands are what scripts use all the time; everything else is reached
// through engine(). The shorthands marked inline read the engine and are defined with it
// (runtime/script_inl.h, through runtime/engine.h): a source that calls them includes the engine.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/fault.h"
#include "core/handle.h"
#include "core/list.h"
#include "runtime/class_values.h"
#include "runtime/hook_run.h"
#include "runtime/routine.h"
#include "scene/class_builder.h"
#include "scene/object.h"
#include "scene/part.h"
#include "scene/parts.h"
#include "scene/registry.h"

namespace convoy {

class Engine;
class ProgressStore;

class Script : public Part {
 public:
  inline Engine& engine() const;
  const ClassInfo& class_info() const { return *info_; }
  // A disabled script gets no start or frame calls but still hears contacts.
  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  bool started() const { return started_; }

  // Runs this script's operation `op` after `seconds` of game time. It survives hiding, waits while
  // the time scale is 0, and is dropped when the object is destroyed.
  void call_later(std::string_view op, double seconds);
  // Starts a routine right away; it runs until its first wait.
  void start_routine(std::string_view name, Routine routine);

 protected:
  inline ProgressStore& store() const;
  void log(std::string_view line) const;
  inline float delta_time() const;
  inline float time_scale() const;
  void set_time_scale(float scale) const;
  void set_listener_volume(float volume) const;
  GameObject* find_with_tag(std::string_view tag) const;
  void load_scene(std::string_view name) const;
  void load_scene(int build_index) const;
  const std::string& scene_name() const;
  int scene_index() const;
  // The class-wide values of class T in this run of the game (see runtime/class_values.h).
  template <class T>
  typename T::ClassValues& values() const {
    return value_table().get<T>();
  }
  // Runs one step of an operation that its later steps do not depend on: a fault in it is logged
  // against `op` and the operation goes on, so a missing label never stalls a mission. Anything the
  // later steps need is not run this way, so a fault there still ends the operation.
  template <class F>
  void attempt(std::string_view op, F&& step) const;

 private:
  friend class Engine;
  ClassValueTable& value_table() const;  // the engine's, out of line so this header needs no engine
  const ClassInfo* info_ = nullptr;
  bool enabled_ = true;
  bool started_ = false;
  bool created_ = false;
  uint32_t frame_index_ = UINT32_MAX;  // place in the engine's frame and late-frame hook lists
  uint32_t late_index_ = UINT32_MAX;
};

// Registers a script class: once per class and name (again is a no-op), a clash is an error.
template <class T>
const ClassInfo& register_class(Registry& registry, std::string name) {
  static_assert(std::is_base_of_v<Script, T>, "register_class is for scripts");
  return registry.add<T>(std::move(name), PartKind::kScript, &kFrameHooks<T>);
}
template <class T>
const ClassInfo& register_class(std::string name) {
  return register_class<T>(Registry::global(), std::move(name));
}

// The script a class-wide `instance` names; a fault naming the class when none is live.
template <class T>
T& live(const Ref<T>& instance) {
  if (T* p = instance.get()) return *p;
  throw_fault("no live " + Registry::global().of<T>().name + " in this scene");
}

}  // namespace convoy
