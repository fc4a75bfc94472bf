/*
 * Keeps the one process-wide table of part classes. The first call to global() fills it with the
 * built-in parts; scripts join later through add(), which ends in insert(). Lookups go by
 * scene-file name or by type key, and both give null for an unknown class.
 */
#include "scene/registry.h"

#include "scene/parts.h"

namespace convoy {

Registry& Registry::global() {
  // The built-in parts go in before anyone can look a class up; they register through the instance
  // itself, not through global(), which is still being initialised.
  static Registry& registry = []() -> Registry& {
    static Registry r;
    register_builtin_parts(r);
    return r;
  }();
  return registry;
}

// A built-in part left out of this list is an unknown class to the scene loader, and of<T>()
// throws for it.
void register_builtin_parts(Registry& r) {
  r.add<Text>("Text", PartKind::kBuiltIn);
  r.add<Button>("Button", PartKind::kBuiltIn);
  r.add<Slider>("Slider", PartKind::kBuiltIn);
  r.add<SoundSource>("SoundSource", PartKind::kBuiltIn);
  r.add<RigidBody>("RigidBody", PartKind::kBuiltIn);
  r.add<Collider>("Collider", PartKind::kBuiltIn);
  r.add<Animator>("Animator", PartKind::kBuiltIn);
  r.add<Renderer>("Renderer", PartKind::kBuiltIn);
  r.add<Camera>("Camera", PartKind::kBuiltIn);
  r.add<Model>("Model", PartKind::kBuiltIn);
  r.add<ScreenRect>("ScreenRect", PartKind::kBuiltIn);
  r.add<Vehicle>("Vehicle", PartKind::kBuiltIn);
  r.add<Route>("Route", PartKind::kBuiltIn);
  r.add<Terrain>("Terrain", PartKind::kBuiltIn);
}

const ClassInfo& Registry::insert(std::unique_ptr<ClassInfo> info) {
  const ClassInfo& ref = *info;
  // Both maps point at the heap object that `classes_` owns, so growing the vector leaves them
  // valid. add() has already refused a taken name or key, so neither assignment replaces an entry.
  by_name_[ref.name] = &ref;
  by_key_[ref.key] = &ref;
  classes_.push_back(std::move(info));
  return ref;
}

const ClassInfo* Registry::find(std::string_view name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second;
}

const ClassInfo* Registry::find_by_key(const void* key) const {
  auto it = by_key_.find(key);
  return it == by_key_.end() ? nullptr : it->second;
}

const char* type_name_for_key(const void* key) {
  const ClassInfo* info = Registry::global().find_by_key(key);
  return info ? info->name.c_str() : "unregistered";
}

}  // namespace convoy
