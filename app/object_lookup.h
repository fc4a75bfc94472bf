#pragma once
// How a scenario names an object: by its object name, by a path of names from an ancestor
// ("Panel/Button"), or by the scene-file id of an object of the current scene, which the engine keeps
// from the load.

#include <string>
#include <vector>

namespace convoy {

class Engine;
class GameObject;

class ObjectLookup {
 public:
  explicit ObjectLookup(const Engine& engine) : engine_(engine) {}

  // Names first, then a path of names, then the current scene's file ids; nullptr when none fits.
  GameObject* find(const std::string& id) const;

 private:
  GameObject* by_path(const std::vector<std::string>& path) const;

  const Engine& engine_;
};

}  // namespace convoy
