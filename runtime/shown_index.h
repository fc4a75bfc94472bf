#pragma once
// The shown-objects index: for every tag and every script class, its shown members in creation order,
// kept as objects are shown, hidden, retagged and destroyed, so a lookup is one hash probe and a read
// of the first element, never a scan of the scene.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/pool_vector.h"
#include "core/string_hash.h"

namespace convoy {

class GameObject;
class Script;
struct ClassInfo;

class ShownIndex {
 public:
  // An object became shown (or hidden): it and its scripts join (or leave) their lists.
  void add(GameObject& object);
  void remove(GameObject& object);
  void retag(GameObject& object, const std::string& old_tag);
  // A script added to an object that is already shown.
  void add_script(Script& script);
  // Room for about that many more shown objects, so a scene's build grows the tag table once.
  void reserve(std::size_t objects);
  // Drops everything; add() refills it (after a whole scene went at once).
  void clear();

  GameObject* first_with_tag(std::string_view tag) const;
  const PoolVector<GameObject*>& all_with_tag(std::string_view tag) const;
  Script* first_of(const ClassInfo& info) const;

 private:
  // Most tags name one object, so a scene makes about as many tag lists as objects: the lists and the
  // table's entries come from the pools, each a pop from a free list where the general allocator's
  // call cost several times that (a tenth of a large scene's activation).
  using Members = PoolVector<GameObject*>;
  std::unordered_map<std::string, Members, StringHash, std::equal_to<>,
                     PoolAllocator<std::pair<const std::string, Members>>>
      by_tag_;
  std::unordered_map<const ClassInfo*, std::vector<Script*>> by_class_;
};

}  // namespace convoy
