#pragma once
// The scene folder behind a handle the engine keeps, for F5: the folder is read again and swapped in
// only when the scene still builds, so a broken edit never takes down the running scene.

#include <memory>
#include <string>

#include "scene/scene_folder.h"

namespace convoy {

class ReloadableScenes : public SceneLibrary {
 public:
  explicit ReloadableScenes(std::shared_ptr<SceneFolder> folder) : folder_(std::move(folder)) {}
  int index_of(std::string_view name) const override { return folder_->index_of(name); }
  std::string name_of(int index) const override { return folder_->name_of(index); }
  void instantiate(std::string_view name, World& world, SceneIds* ids) const override {
    folder_->instantiate(name, world, ids);
  }
  const SceneFolder& folder() const { return *folder_; }
  // Reads the build list and the scene's file again; throws SceneError (the current folder stays)
  // when either is bad or the scene no longer builds.
  void reload(const std::string& scene);

 private:
  std::shared_ptr<SceneFolder> folder_;
};

}  // namespace convoy
