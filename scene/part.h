#pragma once
// The base of everything attached to an object: built-in parts (text, button, collider, ...) and
// scripts. A part lives exactly as long as its object.

#include <cstddef>

#include "core/pool.h"

namespace convoy {

class GameObject;
class World;

template <class T>
inline const char part_type_tag = 0;
// One address per part type, so parts are matched by type without RTTI.
template <class T>
const void* part_type_key() {
  return &part_type_tag<T>;
}

// Parts of one type are pooled together (see pool.h); the virtual destructor passes the real size.
class Part : public PoolAllocated {
 public:
  Part() = default;
  Part(const Part&) = delete;
  Part& operator=(const Part&) = delete;
  virtual ~Part() = default;

  GameObject& game_object() const { return *owner_; }
  World& world() const { return *world_; }
  const void* type_key() const { return type_key_; }

 private:
  friend class GameObject;
  GameObject* owner_ = nullptr;
  // The owner's world, kept here as well: scripts reach the engine (the frame time, say) several times
  // a frame, and through the owner each reach waits on a load from another allocation first.
  World* world_ = nullptr;
  const void* type_key_ = nullptr;
};

}  // namespace convoy
