#pragma once
// How a scenario names an object: by its object name, by a path of names from an ancestor
// ("Panel/Button"), or by the scene-file id of an object of the current scene. The engine forgets
// scene-file ids once it has built the objects, so they are read back from the scene's file.

#include <string>
#include <unordered_map>
#include <vector>

namespace convoy {

class Engine;
class GameObject;
class SceneFolder;

class ObjectLookup {
 public:
  ObjectLookup(const SceneFolder& folder, const Engine& engine) : folder_(folder), engine_(engine) {}

  // Names first, then a path of names, then the current scene file's ids; nullptr when none fits.
  GameObject* find(const std::string& id);

 private:
  GameObject* by_path(const std::vector<std::string>& path) const;
  void refresh_ids();

  const SceneFolder& folder_;
  const Engine& engine_;
  std::string ids_scene_;  // the scene id_paths_ was read for
  std::unordered_map<std::string, std::vector<std::string>> id_paths_;
};

}  // namespace convoy
