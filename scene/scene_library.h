#pragma once
// Where the engine gets scenes from: the build list (name to build index) and a way to create a
// scene's objects by name. The scene-file loader is one implementation; tests may bring their own.

#include <map>
#include <string>
#include <string_view>

#include "core/handle.h"
#include "core/string_hash.h"

namespace convoy {

class World;

// A scene file's object ids and the objects built for them, so tools and scenarios address objects by
// the ids the file gave them without reading the file again.
using SceneIds = StringMap<ObjectId>;

class SceneLibrary {
 public:
  virtual ~SceneLibrary() = default;
  // Build index of a scene, or -1 when it is not in the build list.
  virtual int index_of(std::string_view name) const = 0;
  // Name of the scene at a build index, or "" when there is none.
  virtual std::string name_of(int index) const = 0;
  // Creates the scene's objects (not yet activated), filling `ids` when the scene's content names its
  // objects by id. Throws on bad content.
  virtual void instantiate(std::string_view name, World& world, SceneIds* ids) const = 0;
};

// Configuration values (ad units, store pages) by key.
using Config = std::map<std::string, std::string, std::less<>>;

}  // namespace convoy
