/*
 * Passes a script's shorthands on to the engine whose world it lives in. They go through engine(),
 * an unchecked downcast of the world, so a script must be in an engine's world before it uses
 * them; set_enabled tests info_ first and can run without one.
 */
#include "runtime/script.h"

#include "runtime/engine.h"

namespace convoy {

void Script::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Stored before the engine is told, so enabled() already gives the new state while the engine
  // handles the change.
  enabled_ = enabled;
  // A script checked in a plain world has no info yet and nothing to tell.
  if (info_) engine().on_script_enabled_changed(*this);
}

ClassValueTable& Script::value_table() const { return engine().value_table(); }

void Script::call_later(std::string_view op, double seconds) { engine().call_later(*this, op, seconds); }
void Script::start_routine(std::string_view name, Routine routine) {
  engine().start_routine(*this, name, std::move(routine));
}
void Script::log(std::string_view line) const { engine().log().debug.write(line); }
void Script::set_time_scale(float scale) const { engine().set_time_scale(scale); }
void Script::set_listener_volume(float volume) const { engine().set_listener_volume(volume); }
GameObject* Script::find_with_tag(std::string_view tag) const { return engine().find_with_tag(tag); }
void Script::load_scene(std::string_view name) const { engine().load_scene(name); }
void Script::load_scene(int build_index) const { engine().load_scene(build_index); }
const std::string& Script::scene_name() const { return engine().scene_name(); }
int Script::scene_index() const { return engine().scene_index(); }

}  // namespace convoy
