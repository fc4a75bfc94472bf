#pragma once
// Weak handles. A script's reference to an object or a part reads empty once the object is destroyed
// or its scene unloaded; dereferencing an empty handle is a script fault, never a dangling access.

#include <cstdint>
#include <string>
#include <type_traits>

#include "core/fault.h"

namespace convoy {

class World;
class GameObject;
class Part;

// Names an object slot and the generation that lived in it; a destroyed object's slot gets a new
// generation, so old ids stop matching.
struct ObjectId {
  uint32_t slot = UINT32_MAX;
  uint32_t gen = 0;
  friend bool operator==(ObjectId, ObjectId) = default;
};

// Out of line so this header needs no world: true when `id` still names a live object of `world`.
bool object_alive(const World* world, ObjectId id);
// The world and id of the object that carries `part` (or of the object itself).
World* world_of(const GameObject* object);
ObjectId id_of(const GameObject* object);
GameObject* owner_of(const Part* part);
[[noreturn]] void throw_empty_ref(const char* field, bool was_set, const char* type);

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { reset(target); }  // NOLINT: handles are made from live targets all the time
  // For a caller that already knows where the target lives (the scene loader): reading the world and
  // id from the target would be a cache miss per reference in a large scene.
  Ref(T* target, World* world, ObjectId id) : world_(world), id_(id), ptr_(target) {}

  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
      : world_(other.world_), id_(other.id_), ptr_(other.ptr_) {}
  Ref(const Ref& other) : world_(other.world_), id_(other.id_), ptr_(other.ptr_) {}
  // Assigning a new target keeps this field's name for fault messages.
  Ref& operator=(const Ref& other) {
    world_ = other.world_;
    id_ = other.id_;
    ptr_ = other.ptr_;
    return *this;
  }

  void reset(T* target = nullptr) {
    ptr_ = target;
    if (!target) {
      world_ = nullptr;
      id_ = {};
      return;
    }
    const GameObject* object = object_of(target);
    world_ = world_of(object);
    id_ = id_of(object);
  }

  // The target, or nullptr when it was never set or is gone.
  T* get() const { return ptr_ && object_alive(world_, id_) ? ptr_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return &checked(); }
  T& operator*() const { return checked(); }
  T& checked() const {
    if (T* p = get()) return *p;
    throw_empty_ref(field_, ptr_ != nullptr, type_name());
  }
  bool same_target(const Ref& other) const { return get() == other.get(); }

  // The field name used in fault messages; set once when the owning script is created.
  void set_field_name(const char* name) { field_ = name; }

 private:
  template <class U>
  friend class Ref;

  static const GameObject* object_of(const T* t) {
    if constexpr (std::is_base_of_v<GameObject, T>) {
      return t;
    } else {
      return owner_of(t);
    }
  }
  static const char* type_name() {
    if constexpr (std::is_base_of_v<GameObject, T>)
      return "object";
    else
      return "part";
  }

  World* world_ = nullptr;
  ObjectId id_;
  T* ptr_ = nullptr;
  const char* field_ = nullptr;
};

}  // namespace convoy
