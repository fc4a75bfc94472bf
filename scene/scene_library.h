#pragma once
// Where the engine gets scenes from: the build list (name to build index) and a way to create a
// scene's objects by name. The scene-file loader is one implementation; tests may bring their own.

#include <map>
#include <string>
#include <string_view>

namespace convoy {

class Engine;

class SceneLibrary {
 public:
  virtual ~SceneLibrary() = default;
  // Build index of a scene, or -1 when it is not in the build list.
  virtual int index_of(std::string_view name) const = 0;
  // Name of the scene at a build index, or "" when there is none.
  virtual std::string name_of(int index) const = 0;
  // Creates the scene's objects through the builder API (not yet activated). Throws on bad content.
  virtual void instantiate(std::string_view name, Engine& engine) const = 0;
};

// Configuration values (ad units, store pages) by key.
using Config = std::map<std::string, std::string, std::less<>>;

}  // namespace convoy
