/*
 * Resolves an object's id by trying the whole string as a name, then as a slash-separated path,
 * then as a scene-file id.
 */
#include "app/object_lookup.h"

#include <sstream>

#include "runtime/engine.h"

namespace convoy {

GameObject* ObjectLookup::find(const std::string& id) const {
  if (GameObject* o = engine_.find_by_name(id)) return o;
  if (id.find('/') != std::string::npos) {
    std::vector<std::string> path;
    std::string part;
    std::istringstream in(id);
    while (std::getline(in, part, '/')) path.push_back(part);
    if (GameObject* o = by_path(path)) return o;
  }
  return engine_.find_by_scene_id(id);
}

GameObject* ObjectLookup::by_path(const std::vector<std::string>& path) const {
  if (path.empty()) return nullptr;
  GameObject* o = engine_.find_by_name(path.front());
  // A missing level sets o to null and ends the loop. Among children of the same name the first
  // one is followed.
  for (std::size_t i = 1; o && i < path.size(); ++i) {
    GameObject* next = nullptr;
    for (GameObject* c : o->children())
      if (c->name() == path[i]) {
        next = c;
        break;
      }
    o = next;
  }
  return o;
}

}  // namespace convoy
