#pragma once
// Scene files: JSON descriptions of a scene's objects, parts, materials and templates, built into an
// world through the same builder API that test fixtures use. Every problem is reported with the file,
// the object id, the part and the field.
//
//   { "sky": "day",
//     "materials": [ { "id": "day", "name": "Sky Day", "renderQueue": 2000 } ],
//     "objects": [ { "id": "win", "name": "Win", "tag": "Win", "shown": true, "parent": null,
//                    "position": [0, 0, 0], "rotation": [0, 90, 0],
//                    "parts": [ { "type": "Text", "text": "0:00" },
//                               { "type": "GameHandler", "enabled": true, "fields": { ... } } ] } ],
//     "templates": [ { "id": "blast", "objects": [ ... ] } ] }

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "scene/json_file.h"
#include "scene/scene_library.h"

namespace convoy {

class World;
// simdjson's document of the file and its top-level members; its own header stays out of this one.
struct SceneDocument;

// Every problem a check of a scene file found, in the order it found them, up to a bound.
struct SceneProblems {
  std::vector<std::string> lines;  // each naming the file, object, part and field
  bool cut = false;                // the bound was reached; the file may hold more
};

// One parsed scene file.
class SceneFile {
 public:
  SceneFile(std::shared_ptr<const SceneDocument> doc, std::string label);
  static std::shared_ptr<const SceneFile> load(const std::filesystem::path& file);
  static std::shared_ptr<const SceneFile> from_text(const std::string& json, const std::string& label);

  // Creates every object (not yet activated) in `world`; throws SceneError on the first problem. With
  // `ids`, fills it with the file's object ids and the objects built for them.
  void instantiate(World& world, SceneIds* ids = nullptr) const;
  // Builds the file into a plain world, so every class, field, type and reference is checked.
  void validate() const;
  // The same check, going on past each problem of a placement, a part or a field; what stops a build
  // (the file's lists, an object's id) ends it. Empty when the file is good.
  SceneProblems problems(std::size_t bound) const;
  const std::string& label() const { return label_; }

 private:
  void build(World& world, bool check_templates, SceneIds* ids, SceneProblems* problems = nullptr,
             std::size_t bound = 0) const;
  // Shared with the templates handed out, which read their objects from it at every spawn.
  std::shared_ptr<const SceneDocument> doc_;
  std::string label_;
  mutable bool templates_checked_ = false;
};

}  // namespace convoy
