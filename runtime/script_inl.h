#pragma once
// Script's members that scripts call every frame, inline: they need the engine's definition, which
// script.h cannot include, so engine.h includes this after it.

#include "runtime/engine.h"

namespace convoy {

// Every script lives in an engine's world: scene files are checked in a plain world, but scripts only
// run in an engine.
inline Engine& Script::engine() const { return static_cast<Engine&>(world()); }
inline ProgressStore& Script::store() const { return engine().store(); }
inline float Script::delta_time() const { return engine().delta_time(); }
inline float Script::time_scale() const { return engine().time_scale(); }

template <class T>
typename T::ClassValues& Script::values() const {
  return engine().class_values<T>();
}

// The script a class-wide `instance` names; a fault naming the class when none is live.
template <class T>
T& live(const Ref<T>& instance) {
  if (T* p = instance.get()) return *p;
  throw_fault("no live " + Registry::global().of<T>().name + " in this scene");
}

template <class F>
void Script::attempt(std::string_view op, F&& step) const {
  try {
    step();
  } catch (const ScriptFault& e) {
    engine().report_fault(this, op, e.what());
  }
}

}  // namespace convoy
