#pragma once
// A scene object: name, tag, shown flag, parent and children, placement, and its parts.

#include <memory>
#include <string>
#include <vector>

#include "core/fault.h"
#include "core/handle.h"
#include "core/math.h"
#include "core/pool.h"
#include "core/pool_vector.h"
#include "scene/part.h"

namespace convoy {

class Script;
class World;
struct ClassInfo;

[[noreturn]] void throw_missing_part(const GameObject& object, const char* type);

// Objects are pooled (see pool.h), so objects made one after another lie together in memory.
class GameObject : public PoolAllocated {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  World& world() const { return *world_; }
  ObjectId id() const { return cold_->id; }
  // Creation order: scene-file order, then spawn order.
  uint64_t sequence() const { return cold_->seq; }

  const std::string& name() const { return cold_->name; }
  void set_name(std::string name) { cold_->name = std::move(name); }
  const std::string& tag() const { return cold_->tag; }
  void set_tag(std::string tag);
  bool compare_tag(std::string_view tag) const { return cold_->tag == tag; }

  // Own flag, and whether it and every ancestor are set.
  bool active_self() const { return active_self_; }
  bool shown() const { return shown_; }
  void set_active(bool active);

  GameObject* parent() const { return parent_; }
  const PoolVector<GameObject*>& children() const { return cold_->children; }
  // Reparents; with keep_world the world placement stays where it was. nullptr moves it to the root.
  void set_parent(GameObject* parent, bool keep_world = true);

  // Placement. Local values are relative to the parent; world values are derived.
  Vec3 local_position() const { return local_position_; }
  Quat local_rotation() const { return local_rotation_; }
  void set_local_position(Vec3 p) { local_position_ = p; }
  void set_local_rotation(Quat q) { local_rotation_ = glm::normalize(q); }
  Vec3 position() const;
  Quat rotation() const;
  // Both world values in one walk up the parents. Inline: the contact pass reads it for every moved
  // collider, and out of line its out-parameters went through memory and stalled on the reload.
  void world_pose(Vec3& position, Quat& rotation) const {
    Vec3 pos = local_position_;
    Quat rot = local_rotation_;
    for (const GameObject* p = parent_; p; p = p->parent_) {
      pos = p->local_position_ + p->local_rotation_ * pos;
      rot = p->local_rotation_ * rot;
    }
    position = pos;
    rotation = rot;
  }
  void set_position(Vec3 world);
  void set_rotation(Quat world);
  Vec3 euler_angles() const { return to_euler_degrees(rotation()); }
  void set_euler_angles(Vec3 degrees) { set_rotation(from_euler_degrees(degrees)); }
  Vec3 local_euler_angles() const { return to_euler_degrees(local_rotation_); }
  Vec3 forward() const { return rotation() * kForward; }
  // Turns by Euler angles about the object's own axes.
  void rotate_self(Vec3 degrees) { set_local_rotation(local_rotation_ * from_euler_degrees(degrees)); }
  // Moves along the object's own axes.
  void translate_self(Vec3 offset) { set_position(position() + rotation() * offset); }
  void look_at(Vec3 point) { set_rotation(look_rotation(point - position())); }

  // Parts. find returns nullptr when absent; get makes a missing part a script fault.
  template <class T>
  T* find() const {
    for (const auto& p : cold_->parts)
      if (p->type_key() == part_type_key<T>()) return static_cast<T*>(p.get());
    return nullptr;
  }
  template <class T>
  T& get() const {
    if (T* p = find<T>()) return *p;
    throw_missing_part(*this, type_label<T>());
  }
  template <class T>
  T& add() {
    auto part = std::make_unique<T>();
    T& ref = *part;
    attach(std::move(part), part_type_key<T>(), nullptr);
    return ref;
  }
  // The part of a registered class (a script or a built-in) given by its info, or nullptr.
  Part* find_part(const ClassInfo& info) const;
  const PoolVector<std::unique_ptr<Part>>& parts() const { return cold_->parts; }
  // Room for that many parts in all (a builder that knows how many come).
  void reserve_parts(std::size_t count) { cold_->parts.reserve(count); }
  // The scripts among the parts, in part order; the runtime keeps this list.
  const PoolVector<Script*>& scripts() const { return cold_->scripts; }
  // Brings what the object keeps apart towards the cache, for a caller about to fill many objects in
  // turn (a scene's builder), once the object itself is at hand.
  void prefetch_cold() const {
    for (std::size_t at = 0; at < sizeof(Cold); at += 64)
      __builtin_prefetch(reinterpret_cast<const char*>(cold_) + at, 1);
  }

  // Set for an object that a pending destroy will remove at the end of the frame.
  bool destroy_pending() const { return destroy_pending_; }
  bool kept_across_loads() const { return kept_; }

 private:
  friend class Engine;
  friend class World;
  friend class Scheduler;
  GameObject();
  Part& attach(std::unique_ptr<Part> part, const void* key, const ClassInfo* info);
  template <class T>
  static const char* type_label();

  // What the frame and the contact pass do not read lives in a block of its own, so an object is one
  // cache line and objects made one after another put those lines one after another. At 208 bytes an
  // object spread its hot line over four, and at 100,000 objects the hooks' walk paid for all of them.
  struct Cold : PoolAllocated {
    ObjectId id;
    uint64_t seq = 0;
    std::string name;
    std::string tag;
    PoolVector<GameObject*> children;
    PoolVector<std::unique_ptr<Part>> parts;
    PoolVector<Script*> scripts;
  };

  // What scripts touch every frame: placement, parent, flags.
  World* world_ = nullptr;
  GameObject* parent_ = nullptr;
  Vec3 local_position_{0.0f};
  Quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  bool active_self_ = true;
  bool shown_ = false;
  bool created_ = false;      // creation hooks ran (first shown)
  bool constructed_ = false;  // the builder finished with it; hooks may run
  bool destroy_pending_ = false;
  bool kept_ = false;
  bool hears_contacts_ = false;  // one of its scripts has a contact hook; contacts skip the others
  uint32_t routines_ = 0;        // live routines of its scripts; lets hiding skip the routine table
  Cold* cold_;
};

static_assert(sizeof(GameObject) <= 64, "a scene object is one cache line; what is not hot goes to Cold");

}  // namespace convoy

namespace convoy {

const char* type_name_for_key(const void* key);

template <class T>
const char* GameObject::type_label() {
  if constexpr (requires { T::kTypeName; }) {
    return T::kTypeName;
  } else {
    return type_name_for_key(part_type_key<T>());
  }
}

}  // namespace convoy
