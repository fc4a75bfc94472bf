#pragma once
// Registration of part classes by name, built-in parts and scripts alike. Each class describes itself
// in a `describe` function beside its code (scene/class_builder.h); the scene-file loader reads every
// part through these descriptions, so a new part kind is one description and no loader change.
//
// A built-in part's fields sit in the part's own JSON object ({"type": "Text", "text": "0:00"}); a
// script's sit under "fields", beside its "enabled" flag.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/fault.h"
#include "core/string_hash.h"
#include "scene/class_builder.h"
#include "scene/class_info.h"
#include "scene/part.h"

namespace convoy {

// Every registered part class (the built-in parts and the game's scripts), by name and by type.
class Registry {
 public:
  // The built-in parts are registered when it is first used.
  static Registry& global();

  // Registering the same class under the same name again is a no-op (each game folder's register
  // function may run more than once); another class under a taken name, or one class under two names,
  // is a registration error (std::logic_error), never a silent first-wins. A script comes with the
  // runtime's frame loops for its class (runtime/script.h's register_class).
  template <class T>
  const ClassInfo& add(std::string name, PartKind kind, const FrameHooks* frame_hooks = nullptr) {
    if (const ClassInfo* existing = find(name)) {
      if (existing->key == part_type_key<T>()) return *existing;
      throw_registration_error(name, "class", "(a second class of this name)");
    }
    if (const ClassInfo* same = find_by_key(part_type_key<T>()))
      throw_registration_error(name, "class", "(already registered as " + same->name + ")");
    auto info = std::make_unique<ClassInfo>();
    info->name = std::move(name);
    info->key = part_type_key<T>();
    info->kind = kind;
    info->make = [] { return std::unique_ptr<Part>(std::make_unique<T>()); };
    if constexpr (requires(T & t) { t.set_enabled(true); })
      info->set_enabled = [](Part& p, bool enabled) { static_cast<T&>(p).set_enabled(enabled); };
    if constexpr (requires(T & t) { t.on_create(); })
      info->on_create = [](Part& s) { static_cast<T&>(s).on_create(); };
    if constexpr (requires(T & t) { t.on_show(); })
      info->on_show = [](Part& s) { static_cast<T&>(s).on_show(); };
    if constexpr (requires(T & t) { t.on_hide(); })
      info->on_hide = [](Part& s) { static_cast<T&>(s).on_hide(); };
    if constexpr (requires(T & t) { t.on_start(); })
      info->on_start = [](Part& s) { static_cast<T&>(s).on_start(); };
    info->frame_hooks = frame_hooks;
    if constexpr (requires(T & t, GameObject & o) { t.on_trigger_enter(o); })
      info->on_trigger_enter = [](Part& s, GameObject& o) { static_cast<T&>(s).on_trigger_enter(o); };
    if constexpr (requires(T & t, GameObject & o) { t.on_collision_enter(o); })
      info->on_collision_enter = [](Part& s, GameObject& o) { static_cast<T&>(s).on_collision_enter(o); };
    ClassBuilder<T> builder(*info);
    if constexpr (requires(ClassBuilder<T> & b) { T::describe(b); }) T::describe(builder);
    return insert(std::move(info));
  }

  const ClassInfo* find(std::string_view name) const;
  // By part type key; a name of its own, so a string literal never picks it over the name lookup.
  const ClassInfo* find_by_key(const void* key) const;
  template <class T>
  const ClassInfo& of() const {
    const ClassInfo* info = find_by_key(part_type_key<T>());
    if (!info) throw_fault("part class is not registered");
    return *info;
  }

 private:
  Registry() = default;
  const ClassInfo& insert(std::unique_ptr<ClassInfo> info);
  std::vector<std::unique_ptr<ClassInfo>> classes_;
  StringMap<const ClassInfo*> by_name_;
  std::unordered_map<const void*, const ClassInfo*> by_key_;
};

}  // namespace convoy
