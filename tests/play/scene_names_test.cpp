// Every scene the scripts load by name is in the game's build list, and the first level set's scene
// sits at the build index the scripts load it by.

#include <gtest/gtest.h>

#include "play/scene_names.h"
#include "scene/scene_folder.h"

namespace convoy {
namespace {

TEST(SceneNames, EveryNameTheScriptsLoadIsInTheBuildList) {
  const SceneFolder folder(std::filesystem::path(CONVOY_SOURCE_DIR) / "scenes");
  for (std::string_view name : scene_names::kAll) EXPECT_GE(folder.index_of(name), 0) << name;
  EXPECT_EQ(folder.name_of(scene_names::kFirstLevelSetIndex), scene_names::kMyGaMe);
}

}  // namespace
}  // namespace convoy
