#pragma once
// Script's members that read the engine, inline for the scripts that call them every frame: they need
// the engine's definition, which script.h does not include, so engine.h includes this after it.

#include "runtime/engine.h"

namespace convoy {

// Every script lives in an engine's world: scene files are checked in a plain world, but scripts only
// run in an engine.
inline Engine& Script::engine() const { return static_cast<Engine&>(world()); }
inline ProgressStore& Script::store() const { return engine().store(); }
inline float Script::delta_time() const { return engine().delta_time(); }
inline float Script::time_scale() const { return engine().time_scale(); }

template <class F>
void Script::attempt(std::string_view op, F&& step) const {
  try {
    step();
  } catch (const ScriptFault& e) {
    engine().report_fault(this, op, e.what());
  }
}

}  // namespace convoy
