// Buttons bound by tag reach whichever shown object carries the tag when they are used; the loader
// checks what it can (the class and the operation) and the click says what it could not find.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "presentation/camera_effects.h"
#include "scene/scene_file.h"
#include "tests/missions/mission_fixture.h"

namespace convoy {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Two objects share the tag and b alone starts shown, so the one a press reaches depends on which
// is shown at that moment. The click is bound to a tag that no object carries.
constexpr const char* kScene = R"json({ "objects": [
  { "id": "a", "tag": "Nitro", "shown": false, "parts": [ { "type": "FastMotionss" } ] },
  { "id": "b", "tag": "Nitro", "parts": [ { "type": "FastMotionss" } ] },
  { "id": "button", "parts": [ { "type": "Button",
      "onPress": [ { "target": "@Nitro", "op": "FastMotionss.CameraFar" } ],
      "onRelease": [ { "target": "@Nitro", "op": "FastMotionss.CameraOrignl" } ],
      "onClick": [ { "target": "@Missing", "op": "FastMotionss.CameraFar" } ] } ] }
] })json";

TEST(TaggedBindings, ReachTheShownObjectWithTheTagWhenUsed) {
  Engine e(test::play_options());
  SceneFile::from_text(kScene, "tagged.json")->instantiate(e);
  e.step(0.1f);
  Button& button = e.find_by_name("button")->get<Button>();
  FastMotionss& hidden = e.find_by_name("a")->get<FastMotionss>();
  FastMotionss& shown = e.find_by_name("b")->get<FastMotionss>();
  EXPECT_TRUE(button.press());
  EXPECT_TRUE(shown.press);
  EXPECT_FALSE(hidden.press);
  // Swapping which object is shown, with no change to the button, shows that the tag is looked up
  // at each use and not fixed at loading.
  e.find_by_name("b")->set_active(false);
  e.find_by_name("a")->set_active(true);
  // There was no release in between, so this also shows that a second press runs its bindings
  // again.
  EXPECT_TRUE(button.press());
  EXPECT_TRUE(hidden.press);
  // The click counts as handled although its one binding finds no target; the failure appears in
  // the error log instead.
  EXPECT_TRUE(button.click());
  EXPECT_THAT(e.log().error.lines(),
              ElementsAre(HasSubstr("no shown object tagged \"Missing\" has a FastMotionss script")));
}

TEST(TaggedBindings, TheLoaderStillChecksClassAndOperation) {
  const std::pair<const char*, const char*> bad[] = {
      {R"({"target": "@", "op": "FastMotionss.CameraFar"})", "\"@\" needs a tag after it"},
      {R"({"target": "@Nitro", "op": "Nope.CameraFar"})", "unknown class \"Nope\""},
      {R"({"target": "@Nitro", "op": "FastMotionss.Fly"})", "class FastMotionss has no operation \"Fly\""},
  };
  // The result is dropped, so the call is made for its effect alone. The last row needs
  // FastMotionss to be a known class, or the error would be about the class and not the operation.
  test::play_options();
  for (const auto& [binding, what] : bad) {
    SCOPED_TRACE(binding);
    const std::string text =
        std::string(R"({ "objects": [ { "id": "button", "parts": [ { "type": "Button", "onPress": [ )") +
        binding + " ] } ] } ] }";
    try {
      SceneFile::from_text(text, "bad.json")->validate();
      // This records the failure without leaving the test, so the remaining rows are still tried.
      ADD_FAILURE() << "accepted";
    } catch (const SceneError& e) {
      EXPECT_THAT(e.what(), HasSubstr(what));
      // The message must also say where the binding stands; each row puts a single one in the
      // list, hence index 0.
      EXPECT_THAT(e.what(), HasSubstr("onPress[0]"));
    }
  }
}

}  // namespace
}  // namespace convoy
