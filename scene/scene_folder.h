#pragma once
// The game's scene folder: the build list, the configuration and the scene files it names.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "scene/scene_file.h"
#include "scene/scene_library.h"

namespace convoy {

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
  void instantiate(std::string_view name, World& world, SceneIds* ids) const override;

  const Config& config() const { return config_; }
  const std::filesystem::path& dir() const { return dir_; }
  const std::vector<std::string>& names() const { return names_; }
  std::filesystem::path file_of(std::string_view name) const;
  // Every listed file exists and is a regular file; throws a SceneError naming the build list, the
  // scene and its file otherwise.
  void check_files() const;
  // Checks the files, then parses and validates every scene of the build list; throws on the first bad
  // one.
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
