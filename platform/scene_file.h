#pragma once
// Scene files: JSON descriptions of a scene's objects, parts, materials and templates, built into an
// engine through the same builder API that test fixtures use. Every problem is reported with the file,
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

#include <nlohmann/json.hpp>

#include "platform/scene_library.h"

namespace convoy {

class Engine;

// A scene file that cannot be used; the message names the file and where in it.
class SceneError : public std::runtime_error {
 public:
  explicit SceneError(const std::string& what) : std::runtime_error(what) {}
};

// Reads a JSON file; malformed JSON becomes a SceneError with line and column.
nlohmann::json read_json_file(const std::filesystem::path& file);
nlohmann::json parse_json_text(const std::string& text, const std::string& label);

// One parsed scene file.
class SceneFile {
 public:
  SceneFile(nlohmann::json doc, std::string label);
  static std::shared_ptr<const SceneFile> load(const std::filesystem::path& file);
  static std::shared_ptr<const SceneFile> from_text(const std::string& json, const std::string& label);

  // Creates every object (not yet activated) in `engine`; throws SceneError on the first problem.
  void instantiate(Engine& engine) const;
  // Builds the file into a scratch engine, so every class, field, type and reference is checked.
  void validate() const;
  const std::string& label() const { return label_; }

 private:
  void build(Engine& engine, bool check_templates) const;
  nlohmann::json doc_;
  std::string label_;
  mutable bool templates_checked_ = false;
};

// The game's scenes: a build list (scene name to build index, with each scene's file) and a
// configuration file, both in one folder.
//   build.json:  { "scenes": [ { "name": "MyMenu", "file": "MyMenu.json" }, ... ] }
//   config.json: { "values": { "key": "value", ... } }
class SceneFolder : public SceneLibrary {
 public:
  // Throws SceneError for a missing or bad build list or configuration.
  explicit SceneFolder(std::filesystem::path dir);

  int index_of(std::string_view name) const override;
  std::string name_of(int index) const override;
  void instantiate(std::string_view name, Engine& engine) const override;

  const Config& config() const { return config_; }
  const std::filesystem::path& dir() const { return dir_; }
  const std::vector<std::string>& names() const { return names_; }
  std::filesystem::path file_of(std::string_view name) const;
  // Parses and validates every scene of the build list; throws on the first bad one.
  void validate_all() const;

 private:
  std::shared_ptr<const SceneFile> scene(std::string_view name) const;

  std::filesystem::path dir_;
  std::vector<std::string> names_;
  std::vector<std::filesystem::path> files_;
  Config config_;
  mutable std::unordered_map<std::string, std::shared_ptr<const SceneFile>> cache_;
};

// The folder that holds the game's scenes: `override` when given, else $CONVOY_SCENES, else the
// project's own scenes/ folder.
std::filesystem::path default_scene_dir(const std::string& override_dir = {});

}  // namespace convoy
