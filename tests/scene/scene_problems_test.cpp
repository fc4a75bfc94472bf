// A check of a scene file goes on past each problem of a placement, a part or a field, so a designer
// sees every one in one pass; what the rest of the file is read by (an object's id) still ends it.

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scene/scene_file.h"

namespace convoy {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

SceneProblems problems_of(const std::string& objects, std::size_t bound = 20) {
  return SceneFile::from_text(fmt::format(R"({{"objects": {}}})", objects), "bad.json")->problems(bound);
}

TEST(SceneProblems, EveryBadPlacementPartAndFieldIsListedWithWhereItIs) {
  const SceneProblems found = problems_of(R"([
    {"id": "a", "position": [0, 0], "parts": [{"type": "Nope"}, {"type": "Text", "text": 3}]},
    {"id": "b", "parent": "zz", "parts": [{"type": "ScreenRect", "anchor": "middle"}]},
    {"id": "c", "parts": [{"type": "Collider", "bogus": 1},
                          {"type": "Button", "onClick": [{"target": "gone", "op": "X.Y"}]}]},
    {"id": "d", "parts": [{"type": "Text", "text": "fine"}]}])");
  EXPECT_THAT(found.lines,
              ElementsAre(HasSubstr(R"(object "a", field "position")"),
                          HasSubstr(R"(object "a", part 0 (Nope): unknown class "Nope")"),
                          HasSubstr(R"(object "a", part 1 (Text), field "text")"),
                          HasSubstr(R"(object "b", field "parent": refers to a missing object id "zz")"),
                          HasSubstr(R"(object "b", part 0 (ScreenRect), field "anchor")"),
                          HasSubstr(R"(object "c", part 0 (Collider): unknown field "bogus")"),
                          HasSubstr(R"(object "c", part 1 (Button))")));
  EXPECT_FALSE(found.cut);
  for (const std::string& line : found.lines) EXPECT_THAT(line, ::testing::StartsWith("bad.json: "));
}

TEST(SceneProblems, AGoodFileHasNoneAndTheBoundCutsTheList) {
  EXPECT_THAT(problems_of(R"([{"id": "a", "parts": [{"type": "Text", "text": "x"}]}])").lines, IsEmpty());

  std::string many = "[";
  for (int i = 0; i < 30; ++i)
    many += fmt::format(R"({}{{"id": "o{}", "parts": [{{"type": "Nope"}}]}})", i ? "," : "", i);
  const SceneProblems cut = problems_of(many + "]", 5);
  EXPECT_EQ(cut.lines.size(), 5u);
  EXPECT_TRUE(cut.cut);
  EXPECT_THAT(cut.lines.back(), HasSubstr(R"(object "o4")"));
}

// Every object's own keys are read before any part, and what comes after is found by the object's
// place in the file: a duplicate id ends the check there, the bad parts unreported but not passed.
TEST(SceneProblems, AnObjectsOwnKeysEndTheCheck) {
  const SceneProblems found = problems_of(R"([
    {"id": "a", "parts": [{"type": "Nope"}]},
    {"id": "a"},
    {"id": "c", "parts": [{"type": "Nope"}]}])");
  EXPECT_THAT(found.lines, ElementsAre(HasSubstr(R"(object "a": duplicate object id)")));
}

}  // namespace
}  // namespace convoy
