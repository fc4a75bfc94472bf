#include "app/object_lookup.h"

#include <sstream>

#include "runtime/engine.h"
#include "scene/scene_folder.h"

namespace convoy {

GameObject* ObjectLookup::find(const std::string& id) {
  if (GameObject* o = engine_.find_by_name(id)) return o;
  if (id.find('/') != std::string::npos) {
    std::vector<std::string> path;
    std::string part;
    std::istringstream in(id);
    while (std::getline(in, part, '/')) path.push_back(part);
    if (GameObject* o = by_path(path)) return o;
  }
  refresh_ids();
  if (auto it = id_paths_.find(id); it != id_paths_.end()) return by_path(it->second);
  return nullptr;
}

GameObject* ObjectLookup::by_path(const std::vector<std::string>& path) const {
  if (path.empty()) return nullptr;
  GameObject* o = engine_.find_by_name(path.front());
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

void ObjectLookup::refresh_ids() {
  if (ids_scene_ == engine_.scene_name()) return;
  ids_scene_ = engine_.scene_name();
  id_paths_.clear();
  const std::filesystem::path file = folder_.file_of(ids_scene_);
  if (file.empty()) return;
  nlohmann::json doc;
  try {
    doc = read_json_file(file);
  } catch (const SceneError&) {
    return;
  }
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) return;
  struct Entry {
    std::string name, parent;
  };
  std::unordered_map<std::string, Entry> entries;
  for (const auto& o : doc["objects"]) {
    if (!o.is_object() || !o.contains("id") || !o["id"].is_string()) continue;
    Entry e;
    e.name = o.contains("name") && o["name"].is_string() ? o["name"].get<std::string>()
                                                         : o["id"].get<std::string>();
    if (o.contains("parent") && o["parent"].is_string()) e.parent = o["parent"].get<std::string>();
    entries.emplace(o["id"].get<std::string>(), std::move(e));
  }
  for (const auto& [id, entry] : entries) {
    std::vector<std::string> path{entry.name};
    std::string up = entry.parent;
    for (std::size_t guard = 0; !up.empty() && guard < entries.size(); ++guard) {
      auto it = entries.find(up);
      if (it == entries.end()) break;
      path.insert(path.begin(), it->second.name);
      up = it->second.parent;
    }
    id_paths_.emplace(id, std::move(path));
  }
}

}  // namespace convoy
