/*
 * Rereads the folder into a local object and validates the named scene there; `folder_` is
 * assigned last, so a throw leaves it unchanged.
 */
#include "window/reloadable_scenes.h"

#include "scene/scene_file.h"

namespace convoy {

void ReloadableScenes::reload(const std::string& scene) {
  auto fresh = std::make_shared<SceneFolder>(folder_->dir());
  if (fresh->index_of(scene) < 0)
    throw SceneError("scene \"" + scene + "\" is no longer in " + (folder_->dir() / "build.json").string());
  SceneFile::load(fresh->file_of(scene))->validate();
  folder_ = std::move(fresh);
}

}  // namespace convoy
