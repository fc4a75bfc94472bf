// Scene files: what a valid file builds, where each error is reported, templates, and scene folders.

#include "scene/scene_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "tests/runtime/engine_test_util.h"
#include "tests/support.h"

namespace convoy {
namespace {

using test::TempDir;

using test::TestRecorder;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// One field of every kind a scene file can set, and two operations for button bindings.
class TestFields : public Script {
 public:
  // The strings given here are the names a scene file uses: keys of a part's "fields" object, and
  // the second half of an operation such as "TestFields.Press". They are matched as text, so
  // renaming one breaks kValid and the expected messages in the error tables below.
  static void describe(ClassBuilder<TestFields>& c) {
    c.field("Count", &TestFields::Count);
    c.field("Speed", &TestFields::Speed);
    c.field("Flag", &TestFields::Flag);
    c.field("Title", &TestFields::Title);
    c.field("Offset", &TestFields::Offset);
    c.field("Target", &TestFields::Target);
    c.field("Label", &TestFields::Label);
    c.field("Items", &TestFields::Items);
    c.field("Paint", &TestFields::Paint);
    c.field("Prefab", &TestFields::Prefab);
    c.op("Press", &TestFields::Press);
    c.op("PressN", &TestFields::PressN);
  }
  // Both operations only log their call, so a test can check from one list which bindings ran, in
  // what order and with which argument. PressN(3) leaves the entry "PressN(3)".
  void Press() { pressed.push_back("Press"); }
  void PressN(int32_t n) { pressed.push_back(fmt::format("PressN({})", n)); }

  int32_t Count = 0;
  float Speed = 0.0f;
  bool Flag = false;
  std::string Title;
  Vec3 Offset{0.0f};
  Ref<GameObject> Target;
  // A scene sets this with an object id, as it does Target. The type in the Ref decides what is
  // bound: Target gets the object itself, Label gets that object's Text part, and an object
  // without one is an error.
  Ref<Text> Label;
  List<Ref<GameObject>> Items;
  MaterialRef Paint;
  TemplateRef Prefab;
  // Not registered in describe, so a scene file cannot set it; only the two operations add to it.
  std::vector<std::string> pressed;
};

// Registers the class before an engine or a validation needs to look it up by name. Tests that
// only validate call this for the registration alone and drop the result. Some tests call it
// several times in one process, so registering the same name again has to be harmless.
EngineOptions options() {
  register_class<TestFields>("TestFields");
  return test::test_options();
}

// References here deliberately point forward: "sky" comes before the materials, the truck's fields
// name objects listed after it, and "crate" is defined at the very end. A loader that resolved ids
// while reading would fail on this file. The slider's value 9 lies outside its range of 1 to 5,
// and "hud" has no name, so both of those rules are exercised too.
const char* const kValid = R"({
  "sky": "day",
  "materials": [ { "id": "day", "name": "Sky Day", "renderQueue": 1000 }, { "id": "paint" } ],
  "objects": [
    { "id": "truck", "name": "Truck", "tag": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0],
      "parts": [
        { "type": "RigidBody", "kinematic": true },
        { "type": "Collider", "shape": "sphere", "radius": 2, "trigger": true, "center": [0, 1, 0] },
        { "type": "TestFields", "fields": {
            "Count": 7, "Speed": 2.5, "Flag": true, "Title": "Go", "Offset": [1, 0, -1],
            "Target": "wheel", "Label": "hud", "Items": ["wheel", null, "truck"], "Paint": "paint",
            "Prefab": "crate" } },
        { "type": "Renderer", "materials": ["paint", "day"] },
        { "type": "Animator", "enabled": false, "parameters": { "Open": true } } ] },
    { "id": "wheel", "name": "Wheel", "parent": "truck", "position": [0, 0, 1], "shown": false,
      "parts": [ { "type": "SoundSource", "playOnShow": true } ] },
    { "id": "hud", "parts": [
        { "type": "Text", "text": "0:00" },
        { "type": "Slider", "min": 1, "max": 5, "value": 9 },
        { "type": "Button", "interactable": true, "onClick": [
            { "target": "truck", "op": "TestFields.Press" },
            { "target": "truck", "op": "TestFields.PressN", "arg": 3 } ] } ] }
  ],
  "templates": [
    { "id": "crate", "objects": [
        { "id": "box", "name": "Crate", "tag": "Crate", "parts": [
            { "type": "TestFields", "fields": { "Target": "lid", "Prefab": "crate" } } ] },
        { "id": "lid", "name": "Lid", "parent": "box", "position": [0, 1, 0],
          "parts": [ { "type": "TestRecorder" } ] } ] }
  ]
})";

// Compares by distance, with a tolerance of 1e-4, because positions under a rotated parent and
// angles recovered from a rotation carry rounding error. Values copied straight from the file,
// such as a radius of 2, are compared exactly instead.
bool near(Vec3 a, Vec3 b) { return glm::length(a - b) < 1e-4f; }

// Loads kValid once and follows each value to the place it should end up. The checks build on one
// another: the truck, wheel and hud found early serve as the expected targets of references later
// on, and the template is spawned last so that its copies cannot disturb the earlier lookups.
TEST(SceneFileBuild, ValidFileBuildsTheObjectsPartsFieldsAndBindings) {
  Engine engine(options());
  const auto file = SceneFile::from_text(kValid, "valid.json");
  ASSERT_NO_THROW(file->validate());
  file->instantiate(engine);
  // Building and activating are two steps: instantiate makes the objects and sets their fields,
  // and this call then activates what was constructed. Keep it ahead of the checks on playing
  // sounds and clicks, which concern a running scene.
  engine.activate_constructed();

  GameObject& truck = *engine.find_with_tag("Player");
  EXPECT_EQ(truck.name(), "Truck");
  EXPECT_TRUE(near(truck.position(), {1, 2, 3}));
  EXPECT_TRUE(near(truck.euler_angles(), {0, 90, 0}));
  EXPECT_TRUE(truck.get<RigidBody>().kinematic);
  const Collider& collider = truck.get<Collider>();
  EXPECT_EQ(collider.shape, Collider::Shape::kSphere);
  EXPECT_EQ(collider.radius, 2.0f);
  EXPECT_TRUE(collider.trigger);
  EXPECT_TRUE(near(collider.center, {0, 1, 0}));
  EXPECT_FALSE(truck.get<Animator>().enabled);
  EXPECT_TRUE(truck.get<Animator>().get_bool("Open"));
  const Renderer& renderer = truck.get<Renderer>();
  ASSERT_EQ(renderer.shared_materials.size(), 2u);
  // The truck lists "paint" then "day", so index 1 is the material that "sky" also names.
  // Comparing the handles shows that one material is shared, where comparing names would also
  // accept two equal copies.
  EXPECT_EQ(renderer.shared_materials[1], engine.sky()) << "one material shared by its users";
  EXPECT_EQ(engine.sky()->name, "Sky Day");
  EXPECT_EQ(engine.sky()->render_queue, 1000);

  GameObject& wheel = *engine.find_by_name("Wheel");
  EXPECT_EQ(wheel.parent(), &truck);
  EXPECT_FALSE(wheel.shown());
  // The wheel's file position [0, 0, 1] is local. The truck's turn of 90 degrees about y carries
  // +z to +x, giving (1, 0, 0), and adding the truck's (1, 2, 3) gives (2, 2, 3). Without the turn
  // it would be (1, 2, 4).
  EXPECT_TRUE(near(wheel.position(), {2, 2, 3})) << "local placement under the turned parent";
  // The file has "playOnShow" true but "shown" false, so loading alone must not start the sound.
  // It starts when the wheel is made active.
  EXPECT_FALSE(wheel.get<SoundSource>().playing);
  wheel.set_active(true);
  EXPECT_TRUE(wheel.get<SoundSource>().playing) << "plays when shown";

  TestFields& f = truck.get<TestFields>();
  EXPECT_EQ(f.Count, 7);
  EXPECT_EQ(f.Speed, 2.5f);
  EXPECT_TRUE(f.Flag);
  EXPECT_EQ(f.Title, "Go");
  EXPECT_TRUE(near(f.Offset, {1, 0, -1}));
  EXPECT_EQ(f.Target.get(), &wheel);
  // This object has an id but no "name", and is still found by name: the id stands in for a name
  // that is left out.
  GameObject& hud = *engine.find_by_name("hud");
  EXPECT_EQ(f.Label.get(), &hud.get<Text>());
  ASSERT_EQ(f.Items.size(), 3);
  EXPECT_EQ(f.Items[0].get(), &wheel);
  // A null in the list keeps its place as an empty reference. Dropping it would make the size 2
  // and move the truck to index 1.
  EXPECT_FALSE(f.Items[1]);
  EXPECT_EQ(f.Items[2].get(), &truck);
  EXPECT_EQ(f.Paint, renderer.shared_materials[0]);
  EXPECT_EQ(hud.get<Text>().text, "0:00");
  EXPECT_EQ(hud.get<Slider>().value(), 5.0f) << "clamped to the range";

  // One click runs both bindings in file order, the second with its "arg" of 3. The return value
  // tells whether the click was taken: once the button is not interactable it is false, and the
  // log stays at two entries.
  EXPECT_TRUE(engine.click(hud.get<Button>()));
  EXPECT_THAT(f.pressed, ElementsAre("Press", "PressN(3)"));
  hud.get<Button>().interactable = false;
  EXPECT_FALSE(engine.click(hud.get<Button>()));
  EXPECT_EQ(f.pressed.size(), 2u);

  // Each copy of a template resolves its own ids, including the template's reference to itself.
  ASSERT_TRUE(f.Prefab);
  // The two copies stand at different places so that a mix-up between them shows. In each one,
  // "Target": "lid" must lead to that copy's own first child, not to the lid of the other copy.
  // The second lid's local [0, 1, 0] on a root at (9, 0, 0) gives (9, 1, 0).
  GameObject* one = engine.spawn(f.Prefab, {5, 0, 0}, identity_rotation());
  GameObject* two = engine.spawn(f.Prefab, {9, 0, 0}, identity_rotation());
  EXPECT_EQ(one->get<TestFields>().Target.get(), one->children().at(0));
  EXPECT_EQ(two->get<TestFields>().Target.get(), two->children().at(0));
  EXPECT_TRUE(near(two->children().at(0)->position(), {9, 1, 0}));
  // The template's own Prefab field names "crate", the template it belongs to. It resolves to the
  // same handle the truck holds, so spawning a copy does not spawn further copies in turn.
  EXPECT_EQ(one->get<TestFields>().Prefab, f.Prefab);
  // Exactly two, one for each spawn: the template's own description does not count as an object in
  // the scene. Likewise only the lid carries a TestRecorder, so two copies give two on_create
  // entries.
  EXPECT_EQ(engine.find_all_with_tag("Crate").size(), 2u);
  EXPECT_EQ(test::only(TestRecorder::take(engine), "on_create").size(), 2u);
}

// Ids of every length, many sharing their first bytes, some differing only in their last: each
// reference finds its own object, and a handle the loader made goes empty with its target.
TEST(SceneFileBuild, EveryReferenceFindsItsObjectAmongManyIds) {
  // The ids are picked to catch a lookup that compares too little. "ab" and "ba" share their
  // letters, "abcdefgh" is a prefix of "abcdefghi", and "abcdefghi" and "abcdefghj" differ only in
  // the ninth byte, so comparing just the first eight would confuse them.
  std::vector<std::string> ids = {"",
                                  "a",
                                  "b",
                                  "ab",
                                  "ba",
                                  "abc",
                                  "acb",
                                  "abcd",
                                  "abdc",
                                  "abcde",
                                  "abXde",
                                  "abcdefgh",
                                  "abcdefgX",
                                  "abcdefghi",
                                  "abcdefghj",
                                  "convoy_trailer_1",
                                  "convoy_trailer_2"};
  // These bring the total to 317 ids, enough that a lookup table has to grow or cope with many
  // entries, again with a long run of shared first letters.
  for (int i = 0; i < 300; ++i) ids.push_back(fmt::format("unit{}", i));
  std::string objects;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // Each refers to the one after it, and to the one before it by a list.
    const std::string& next = ids[(i + 1) % ids.size()];
    // The size is added before 1 is taken away because the index is unsigned: for i = 0 this gives
    // (0 + 317 - 1) % 317 = 316, the last id, where 0 - 1 would wrap to a huge number. The
    // references thus form a closed ring in both directions, so some point forward in the file and
    // others back.
    const std::string& before = ids[(i + ids.size() - 1) % ids.size()];
    // Doubled braces are how fmt writes a literal brace. The first argument puts a comma before
    // every object but the first, since JSON allows none after the last. The name "n{i}" comes
    // from the index and not from the id, which gives the checks below an independent way to tell
    // objects apart.
    objects += fmt::format(
        R"({}{{"id": "{}", "name": "n{}", "parts": [{{"type": "Text"}}, {{"type": "TestFields", "fields": )"
        R"({{"Target": "{}", "Label": "{}", "Items": ["{}"]}}}}]}})",
        i ? "," : "", ids[i], i, next, next, before);
  }
  Engine engine(options());
  // Filled by instantiate with a handle for each object id in the file. The handles are turned
  // into pointers through engine.get, which is also how the test reaches objects without relying
  // on names.
  SceneIds found;
  SceneFile::from_text(fmt::format(R"({{"objects": [{}]}})", objects), "many.json")
      ->instantiate(engine, &found);
  engine.activate_constructed();
  // If two ids had been taken for the same one, the map would hold fewer entries than the list.
  ASSERT_EQ(found.size(), ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    SCOPED_TRACE(ids[i]);
    GameObject* o = engine.get(found.at(ids[i]));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->name(), fmt::format("n{}", i));
    const TestFields& f = o->get<TestFields>();
    GameObject* next = engine.get(found.at(ids[(i + 1) % ids.size()]));
    EXPECT_EQ(f.Target.get(), next);
    EXPECT_EQ(f.Label.get(), &next->get<Text>());
    EXPECT_EQ(f.Items[0].get(), engine.get(found.at(ids[(i + ids.size() - 1) % ids.size()])));
  }
  GameObject& first = *engine.get(found.at(ids[0]));
  GameObject& second = *engine.get(found.at(ids[1]));
  // The first object's Target and Label both lead to the second, so destroying it must empty the
  // object reference and the part reference alike. Checking after a step of zero seconds keeps the
  // test independent of whether destruction happens at once or at the end of a frame.
  engine.destroy(second);
  engine.step(0.0f);
  EXPECT_FALSE(first.get<TestFields>().Target);
  EXPECT_FALSE(first.get<TestFields>().Label);
}

// The loader keeps an object's first few parts at hand for references; a part further down the list
// is found all the same, and so is the first of two of a kind.
TEST(SceneFileBuild, APartReferenceFindsItsPartWhereverItLiesAmongTheParts) {
  // Positions of the wanted Text part among the first eight: the very first, then some further
  // down, so that both the parts kept at hand and the longer search are covered. A change to how
  // many parts are kept should come with a look at these numbers.
  const std::vector<int> text_at = {0, 3, 4, 6};
  for (const int at : text_at) {
    SCOPED_TRACE(at);
    std::string parts;
    // Every other slot is a RigidBody. With at = 4 the parts are four bodies, the Text, then three
    // more bodies.
    for (int k = 0; k < 8; ++k)
      parts += fmt::format("{}{{\"type\": \"{}\"}}", k ? ", " : "", k == at ? "Text" : "RigidBody");
    // A second Text goes at index 8, behind all the positions tried. A search that ran from the
    // back, or kept the last match, would return this one and fail the test.
    parts += R"(, {"type": "Text", "text": "second"})";
    const std::string text = fmt::format(
        R"({{"objects": [{{"id": "a", "parts": [{{"type": "TestFields", "fields": {{"Label": "b"}}}}]}},)"
        R"( {{"id": "b", "parts": [{}]}}]}})",
        parts);
    Engine engine(options());
    SceneIds found;
    SceneFile::from_text(text, "parts.json")->instantiate(engine, &found);
    engine.activate_constructed();
    GameObject& b = *engine.get(found.at("b"));
    const Text* label = engine.get(found.at("a"))->get<TestFields>().Label.get();
    // Parts keep their file order, so index "at" is the Text that was written there and the cast
    // down to Text is valid. The addresses are compared because the two Text parts have the same
    // type.
    EXPECT_EQ(label, static_cast<const Text*>(b.parts()[static_cast<std::size_t>(at)].get()));
  }
}

struct ErrorRow {
  const char* objects;  // the "objects" list of a file
  const char* message;  // what follows "bad.json: "
};

// What validating a file of these objects reports, "" for nothing.
std::string validation_error(const char* objects) {
  // Reading is inside the try along with validating, so a row that is not even valid JSON also
  // comes back as a message. Only SceneError is turned into text; another exception escapes and
  // fails the calling test.
  try {
    SceneFile::from_text(fmt::format(R"({{"objects": {}}})", objects), "bad.json")->validate();
  } catch (const SceneError& e) {
    return e.what();
  }
  return "";
}

// Whole messages are compared, so any change of wording shows up here. An object is named by its
// "name" if it has one and otherwise by its id: a missing part on {"id": "b", "name": "B"} is
// reported for object "B", while one on {"id": "a"} is reported for object "a".
TEST(SceneFileErrors, EachErrorNamesFileObjectPartAndField) {
  // Nearly every row holds one mistake, so the result does not hang on the order of checks. Some
  // are variants on purpose: 3000000000 is a whole number but above 2147483647, the object with
  // five RigidBody parts makes the search for a Text run past the first few, and the "abcdefgh"
  // ids differ only in their last byte. In the loop of "a" and "b", the object reported is the one
  // listed later.
  const ErrorRow rows[] = {
      {R"([{"id": "a", "parts": [{"type": "NoSuchScript"}]}])",
       R"(object "a", part 0 (NoSuchScript): unknown class "NoSuchScript")"},
      {R"([{"id": "a", "colour": 1}])", R"(object "a": unknown field "colour")"},
      {R"([{"id": "a", "parts": [{"type": "Text", "font": "x"}]}])",
       R"(object "a", part 0 (Text): unknown field "font")"},
      {R"([{"id": "a", "parts": [{"type": "Text"}, {"type": "TestFields", "fields": {"Nope": 1}}]}])",
       R"(object "a", part 1 (TestFields), field "Nope": unknown field of class TestFields)"},
      {R"([{"id": "a", "parts": [{"type": "TestFields", "fields": {"Count": "3"}}]}])",
       R"(object "a", part 0 (TestFields), field "Count": expected an integer, found string)"},
      {R"([{"id": "a", "parts": [{"type": "TestFields", "fields": {"Count": 2.5}}]}])",
       R"(object "a", part 0 (TestFields), field "Count": expected an integer, found a fraction)"},
      {R"([{"id": "a", "parts": [{"type": "TestFields", "fields": {"Count": 3000000000}}]}])",
       R"(object "a", part 0 (TestFields), field "Count": integer 3000000000 is outside the 32-bit range)"},
      {R"([{"id": "a", "parts": [{"type": "TestFields", "fields": {"Speed": true}}]}])",
       R"(object "a", part 0 (TestFields), field "Speed": expected a number, found boolean)"},
      {R"([{"id": "a", "parts": [{"type": "TestFields", "fields": {"Title": 5}}]}])",
       R"(object "a", part 0 (TestFields), field "Title": expected a string, found number)"},
      {R"([{"id": "a", "parts": [{"type": "TestFields", "fields": {"Offset": [1, 2]}}]}])",
       R"(object "a", part 0 (TestFields), field "Offset": expected an array of three numbers)"},
      {R"([{"id": "a", "parts": [{"type": "TestFields", "fields": {"Target": "ghost"}}]}])",
       R"(object "a", part 0 (TestFields), field "Target": refers to a missing object id "ghost")"},
      {R"([{"id": "a", "parts": [{"type": "TestFields", "fields": {"Label": "b"}}]}, {"id": "b", "name": "B"}])",
       R"(object "a", part 0 (TestFields), field "Label": object "B" has no Text part)"},
      {R"([{"id": "a", "parts": [{"type": "TestFields", "fields": {"Label": "b"}}]}, {"id": "b", "name": "B",
           "parts": [{"type": "RigidBody"}, {"type": "RigidBody"}, {"type": "RigidBody"}, {"type": "RigidBody"},
                     {"type": "RigidBody"}]}])",
       R"(object "a", part 0 (TestFields), field "Label": object "B" has no Text part)"},
      {R"([{"id": "a", "parts": [{"type": "TestFields", "fields": {"Items": ["a", 3]}}]}])",
       R"(object "a", part 0 (TestFields), field "Items": expected an object id (a string) or null, found number)"},
      {R"([{"id": "a", "parts": [{"type": "TestFields", "fields": {"Paint": "none"}}]}])",
       R"(object "a", part 0 (TestFields), field "Paint": refers to a missing material id "none")"},
      {R"([{"id": "a", "parts": [{"type": "TestFields", "fields": {"Prefab": "none"}}]}])",
       R"(object "a", part 0 (TestFields), field "Prefab": refers to a missing template id "none")"},
      {R"([{"id": "a"}, {"id": "a"}])", R"(object "a": duplicate object id)"},
      {R"([{"id": "a", "parent": "x"}])", R"(object "a", field "parent": refers to a missing object id "x")"},
      {R"([{"id": "abcdefgh1"}, {"id": "abcdefgh2", "parent": "abcdefgh3"}])",
       R"(object "abcdefgh2", field "parent": refers to a missing object id "abcdefgh3")"},
      {R"([{"id": "abcdefgh1"}, {"id": "abcdefgh1"}])", R"(object "abcdefgh1": duplicate object id)"},
      {R"([{"id": "a", "parent": "b"}, {"id": "b", "parent": "a"}])",
       R"(object "b", field "parent": parent chain loops back to this object)"},
      {R"([{"id": "a", "parent": "a"}])",
       R"(object "a", field "parent": parent chain loops back to this object)"},
      {R"([{"id": "a", "shown": "yes"}])",
       R"(object "a", field "shown": expected true or false, found string)"},
      {R"([{"id": "a", "position": [0, "up", 0]}])",
       R"(object "a", field "position": expected a number, found string)"},
      {R"([{"id": "a", "parts": [{"type": "Collider", "shape": "cone"}]}])",
       R"(object "a", part 0 (Collider), field "shape": expected "box" or "sphere")"},
      {R"([{"id": "a", "parts": [{"type": "Slider", "min": 5, "max": 1}]}])",
       R"(object "a", part 0 (Slider), field "max": max is below min)"},
      {R"([{"id": "a", "parts": [{"kind": "Text"}]}])",
       R"(object "a", part 0: a part needs a "type" string)"},
      {R"([{"name": "nameless"}])", R"(object 0 of "objects": needs an "id" string)"},
      {R"([{"id": "a", "parts": [{"type": "Button", "onClick": [{"target": "a", "op": "TestFields.Press"}]}]}])",
       R"(object "a", part 0 (Button), field "onClick[0]": object "a" has no TestFields part)"},
      {R"([{"id": "a", "parts": [{"type": "TestFields"}, {"type": "Button", "onClick": [
           {"target": "a", "op": "TestFields.Press"}, {"target": "a", "op": "TestFields.Nope"}]}]}])",
       R"(object "a", part 1 (Button), field "onClick[1]": class TestFields has no operation "Nope")"},
      {R"([{"id": "a", "parts": [{"type": "TestFields"}, {"type": "Button", "onClick": [
           {"target": "a", "op": "TestFields.PressN"}]}]}])",
       R"(object "a", part 1 (Button), field "onClick[0]": operation TestFields.PressN needs an integer "arg")"},
      {R"([{"id": "a", "parts": [{"type": "TestFields"}, {"type": "Button", "onClick": [
           {"target": "a", "op": "TestFields.Press", "arg": 1}]}]}])",
       R"(object "a", part 1 (Button), field "onClick[0]": operation TestFields.Press takes no argument)"},
  };
  // No engine is needed to validate, but the class must be known by name, or the rows that use
  // TestFields would all report an unknown class. Calling it here lets the test run on its own.
  options();
  for (const ErrorRow& row : rows) {
    SCOPED_TRACE(row.objects);
    EXPECT_EQ(validation_error(row.objects), std::string("bad.json: ") + row.message);
  }
}

// These mistakes lie outside the "objects" list, so each row holds a complete file text instead of
// a list to be wrapped.
TEST(SceneFileErrors, DocumentLevelProblems) {
  struct Row {
    const char* text;
    const char* message;
  };
  // The last row's integer is 10 to the 20th, above even the unsigned 64-bit maximum of about 1.8
  // times 10 to the 19th, so it is refused as malformed JSON before any field is looked at. A
  // renderQueue of 3000000000 fits in 64 bits and is refused later, with the same words as a
  // string there.
  const Row rows[] = {
      {R"({"object": []})", R"(bad.json: unknown field "object")"},
      {R"([])", "bad.json: a scene file must be a JSON object"},
      {R"({"sky": "night"})", "bad.json: sky: refers to a missing material id"},
      {R"({"materials": [{"id": "m"}, {"id": "m"}]})", R"(bad.json: material "m": duplicate material id)"},
      {R"({"materials": [{"id": "m", "renderQueue": "high"}]})",
       R"(bad.json: material "m", field "renderQueue": expected an integer)"},
      {R"({"materials": [{"id": "m", "renderQueue": 3000000000}]})",
       R"(bad.json: material "m", field "renderQueue": expected an integer)"},
      {R"({"templates": [{"id": "t"}]})", R"(bad.json: template "t": needs "objects")"},
      {R"({"objects": [{"id": "a", "position": [100000000000000000000, 0, 0]}]})",
       "bad.json: malformed JSON: an integer outside the 64-bit range (write it as a number with a fraction "
       "or an exponent)"},
  };
  options();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    try {
      SceneFile::from_text(row.text, "bad.json")->validate();
      // Reached only when nothing was thrown. It records a failure without ending the test, so the
      // remaining rows still run.
      ADD_FAILURE() << "no error";
    } catch (const SceneError& e) {
      EXPECT_EQ(std::string(e.what()), row.message);
    }
  }
}

TEST(SceneFileErrors, MalformedJsonNamesLineAndColumn) {
  // On the third line four spaces come first, the brace is column 5, "id" takes 6 to 9, "a" takes
  // 12 to 14 and the comma is 15. The closing brace that may not follow a comma is therefore
  // column 16, counting from 1.
  const std::string text = "{\n  \"objects\": [\n    {\"id\": \"a\",}\n  ]\n}\n";
  try {
    // There is no call to validate: a syntax error must already come out of reading the text.
    SceneFile::from_text(text, "broken.json");
    ADD_FAILURE() << "no error";
  } catch (const SceneError& e) {
    EXPECT_THAT(e.what(), StartsWith("broken.json: malformed JSON"));
    EXPECT_THAT(e.what(), HasSubstr("line 3, column 16"));
  }
}

// The reader walks each JSON object once, in file order: what it reports and what it keeps must not
// depend on that order, and a repeated key counts once, its last value.
TEST(SceneFileErrors, KeyOrderAndRepeatedKeysDoNotChangeWhatIsReported) {
  // With several mistakes in one JSON object, the key that sorts first is reported: "alpha" before
  // "zeta" and "Count" before "Title", although the file has them the other way round. Other rows
  // put a bad key ahead of "id" or "type", and the message must still name the object or part.
  // Where "Count" is 1 and then "3", the string is what counts.
  const ErrorRow rows[] = {
      {R"([{"id": "a", "zeta": 1, "alpha": 2}])", R"(object "a": unknown field "alpha")"},
      {R"([{"colour": 1, "id": "a"}])", R"(object "a": unknown field "colour")"},
      {R"([{"id": "a", "parts": [{"zz": 1, "type": "Text", "font": "x"}]}])",
       R"(object "a", part 0 (Text): unknown field "font")"},
      {R"([{"id": "a", "parts": [{"type": "TestFields", "fields": {"Title": 5, "Count": "3"}}]}])",
       R"(object "a", part 0 (TestFields), field "Count": expected an integer, found string)"},
      // Every placement is checked before any part, whichever object comes first.
      {R"([{"id": "a", "parts": [{"type": "Text", "font": "x"}]}, {"id": "b", "position": [0, "up", 0]}])",
       R"(object "b", field "position": expected a number, found string)"},
      {R"([{"id": "a", "parts": [{"type": "Text", "font": "x"}]}, {"id": "b", "parent": "c"}, {"id": "c", "parent": "b"}])",
       R"(object "c", field "parent": parent chain loops back to this object)"},
      {R"([{"id": "a", "parts": [{"type": "TestFields", "fields": {"Title": "t", "Count": 1, "Count": "3"}}]}])",
       R"(object "a", part 0 (TestFields), field "Count": expected an integer, found string)"},
      {R"([{"id": "a", "parts": [{"type": "TestFields"}, {"type": "Button", "onClick": [
           {"target": "a", "op": "TestFields.Press", "zz": 1, "extra": 2}]}]}])",
       R"(object "a", part 1 (Button), field "onClick[0]": unknown field "extra")"},
      {R"([{"id": "a", "name": 1, "name": "A", "parts": [{"type": "TestFields", "fields": {"Count": "x", "Count": 3}},
           {"type": "Text", "text": 1, "text": "t"}]}])",
       nullptr},
  };
  options();
  for (const ErrorRow& row : rows) {
    SCOPED_TRACE(row.objects);
    // A null message marks a row that must validate, for which validation_error returns an empty
    // string.
    EXPECT_EQ(validation_error(row.objects), row.message ? std::string("bad.json: ") + row.message : "");
  }
  Engine engine(options());
  // Reuses the last row, the only one without an error, so that row has to stay at the end of the
  // table. Validating shows merely that the wrong first values were ignored; building it shows
  // that the last ones were kept: "A" over 1, 3 over "x" and "t" over 1.
  SceneFile::from_text(fmt::format(R"({{"objects": {}}})", rows[std::size(rows) - 1].objects), "ok.json")
      ->instantiate(engine);
  GameObject& a = *engine.find_by_name("A");
  EXPECT_EQ(a.get<TestFields>().Count, 3);
  EXPECT_EQ(a.get<Text>().text, "t");
}

TEST(SceneFileRead, AByteOrderMarkIsSkipped) {
  Engine engine(options());
  // The three bytes EF BB BF are the UTF-8 byte order mark, which some editors put at the start of
  // a file. The escape for the last one ends at the brace, since a brace is not a hexadecimal
  // digit.
  SceneFile::from_text("\xEF\xBB\xBF{\"objects\": [{\"id\": \"a\", \"name\": \"A\"}]}", "marked.json")
      ->instantiate(engine);
  EXPECT_NE(engine.find_by_name("A"), nullptr);
}

// A template is read from its file's parsed document at every spawn, and documents are reused from one
// file to the next: one handed out must keep its own document whatever is loaded after its file goes.
TEST(SceneFileRead, ATemplateOutlivesItsFileAndTheFilesLoadedAfterIt) {
  Engine engine(options());
  // Each file made here uses the same ids and the same layout and differs only in the name of the
  // template's root. If a later file took over the first one's document, the spawn would still
  // work but give "Second" or "Third", which the name check catches.
  const auto scene = [](const char* name) {
    return fmt::format(
        R"({{"objects": [{{"id": "s", "parts": [{{"type": "TestFields", "fields": {{"Prefab": "t"}}}}]}}],
                            "templates": [{{"id": "t", "objects": [{{"id": "r", "name": "{}"}}]}}]}})",
        name);
  };
  // The loaded file is not kept past this statement, so from here on the template must hold
  // whatever it reads from.
  SceneFile::from_text(scene("First"), "first.json")->instantiate(engine);
  const TemplateRef first = engine.find_by_name("s")->get<TestFields>().Prefab;
  // Two more files are loaded, each into a world of its own that ends with the turn, so that a
  // document given back by one can be picked up by the next. The separate worlds also leave the
  // engine's objects alone.
  for (const char* later : {"Second", "Third"}) {
    World other;
    SceneFile::from_text(scene(later), "later.json")->instantiate(other);
  }
  ASSERT_TRUE(first);
  EXPECT_EQ(engine.spawn(first, {0, 0, 0}, identity_rotation())->name(), "First");
}

// Mistakes inside a template carry the template's id in brackets after the file name, since its
// object ids are separate from the scene's. A mistake in the list itself, such as a duplicate id,
// is reported for the file.
TEST(SceneFileErrors, TemplateProblemsAreFoundAtValidationAndAtLoad) {
  struct Row {
    const char* templates;
    const char* message;
  };
  const Row rows[] = {
      {R"([{"id": "crate", "objects": [{"id": "c", "parts": [{"type": "Nope"}]}]}])",
       R"(bad.json (template "crate"): object "c", part 0 (Nope): unknown class "Nope")"},
      {R"([{"id": "crate", "objects": [{"id": "c", "parts": [{"type": "TestFields", "fields": {"Target": "x"}}]}]}])",
       R"(bad.json (template "crate"): object "c", part 0 (TestFields), field "Target": refers to a missing object id "x")"},
      {R"([{"id": "crate", "objects": [{"id": "c"}, {"id": "d"}]}])",
       R"(bad.json (template "crate"): a template needs exactly one root object)"},
      {R"([{"id": "crate", "objects": []}])",
       R"(bad.json (template "crate"): a template needs exactly one root object)"},
      {R"([{"id": "crate", "objects": [{"id": "c"}]}, {"id": "crate", "objects": [{"id": "c"}]}])",
       R"(bad.json: template "crate": duplicate template id)"},
  };
  options();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.templates);
    const auto file = SceneFile::from_text(
        fmt::format(R"({{"objects": [{{"id": "scene object"}}], "templates": {}}})", row.templates),
        "bad.json");
    // The same file object is first validated and then loaded, and both must give the same
    // message, so a caller who skips validation learns just as much. Each turn has a fresh engine,
    // which makes a count of zero meaningful.
    for (bool load : {false, true}) {
      Engine engine(options());
      try {
        load ? file->instantiate(engine) : file->validate();
        ADD_FAILURE() << "no error";
      } catch (const SceneError& e) {
        EXPECT_EQ(std::string(e.what()), row.message);
      }
      // The scene has one good object of its own. Were the templates checked only after the
      // objects were built, the failed load would leave a count of 1.
      EXPECT_EQ(engine.object_count(), 0u) << "found before the scene's objects are made";
    }
  }
}

TEST(SceneFolderTest, BuildListAndConfigurationDriveTheEngine) {
  TempDir dir;
  dir.write("build.json",
            R"({"scenes": [{"name": "Menu", "file": "Menu.json"}, {"name": "Level 1", "file": "L1.json"}]})");
  dir.write("config.json",
            R"({"values": {"ads.banner": "unit-7", "store.page": "https://example.com/game"}})");
  dir.write("Menu.json", R"({"objects": [{"id": "title", "parts": [{"type": "Text", "text": "Menu"}]}]})");
  dir.write("L1.json",
            R"({"objects": [{"id": "goal", "tag": "Finish", "parts": [{"type": "TestRecorder"}]}]})");
  options();
  auto folder = std::make_shared<SceneFolder>(dir.path());
  EXPECT_THAT(folder->names(), ElementsAre("Menu", "Level 1"));
  // Indices follow the order of the build list, starting at 0. Names are matched exactly, case
  // included, so "level 1" gives -1. An index past the end gives an empty name rather than an
  // error.
  EXPECT_EQ(folder->index_of("Level 1"), 1);
  EXPECT_EQ(folder->index_of("level 1"), -1);
  EXPECT_EQ(folder->name_of(0), "Menu");
  EXPECT_EQ(folder->name_of(2), "");
  EXPECT_NO_THROW(folder->validate_all());

  EngineOptions opts = options();
  // The engine shares ownership of the folder and loads scenes from it by index or name. The
  // configuration is handed over separately, so setting only the scenes would leave the values
  // out.
  opts.scenes = folder;
  opts.config = folder->config();
  Engine engine(std::move(opts));
  EXPECT_EQ(engine.config_value("ads.banner"), "unit-7");
  EXPECT_EQ(engine.config_value("missing"), "");
  engine.load_scene(1);
  // Lookups come after a step in both cases, once the requested scene has been brought in. Loading
  // the menu replaces the level instead of adding to it, which is why the "Finish" object is gone
  // afterwards.
  engine.step(0.25f);
  EXPECT_EQ(engine.scene_name(), "Level 1");
  ASSERT_NE(engine.find_with_tag("Finish"), nullptr);
  engine.load_scene("Menu");
  engine.step(0.25f);
  EXPECT_EQ(engine.find_with_tag("Finish"), nullptr);
  EXPECT_EQ(engine.find_by_name("title")->get<Text>().text, "Menu");
}

TEST(SceneFolderTest, BadBuildListsAndConfigurationsAreRefused) {
  struct Row {
    const char* build;
    const char* config;  // nullptr: no configuration file
    const char* message;
  };
  // Messages are matched in part, because the real ones begin with the path of a temporary folder.
  // The scene files named in these lists are never written: the constructor judges the list
  // itself, so "listed twice" is reported even though a.json does not exist.
  const Row rows[] = {
      {R"({"levels": []})", nullptr, R"(build.json: needs a "scenes" list)"},
      {R"({"scenes": [{"name": "A"}]})", nullptr,
       R"(build.json: scene 0 needs a "name" and a "file" string)"},
      {R"({"scenes": [{"name": "A", "file": "a.json"}, {"name": "A", "file": "b.json"}]})", nullptr,
       R"(build.json: scene "A" is listed twice)"},
      {R"({"scenes": [{"name": "A", "file": "../a.json"}]})", nullptr,
       R"(scene "A": file "../a.json" must lie inside)"},
      {R"({"scenes": [{"name": "A", "file": "/etc/passwd"}]})", nullptr,
       R"(scene "A": file "/etc/passwd" must lie inside)"},
      {R"({"scenes": []})", R"({"values": {"x": 1}})", R"(config.json: value "x" must be a string)"},
      {R"({"scenes": []})", R"({"x": "y"})", R"(config.json: needs a "values" object)"},
      {R"({"scenes": [)", nullptr, "build.json: malformed JSON"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.build);
    // A new folder for each row, so that a config.json written for one row cannot affect the next.
    TempDir dir;
    dir.write("build.json", row.build);
    if (row.config) dir.write("config.json", row.config);
    try {
      SceneFolder folder(dir.path());
      ADD_FAILURE() << "no error";
    } catch (const SceneError& e) {
      EXPECT_THAT(e.what(), HasSubstr(row.message));
    }
  }
  // A missing build list is an error, while a missing configuration is not: several tests here
  // build a folder without one.
  TempDir empty;
  EXPECT_THROW(SceneFolder{empty.path()}, SceneError);
}

TEST(SceneFolderTest, ValidationNamesTheBadSceneFile) {
  TempDir dir;
  dir.write("build.json",
            R"({"scenes": [{"name": "Good", "file": "good.json"}, {"name": "Bad", "file": "bad.json"}]})");
  dir.write("good.json", R"({"objects": []})");
  dir.write("bad.json", R"({"objects": [{"id": "x", "parts": [{"type": "Nope"}]}]})");
  options();
  // Constructed outside the try because this must succeed: the constructor does not look into the
  // scene files. The unknown class in bad.json comes to light only in validate_all, which gets
  // past the good file first.
  SceneFolder folder(dir.path());
  try {
    folder.validate_all();
    ADD_FAILURE() << "no error";
  } catch (const SceneError& e) {
    EXPECT_THAT(e.what(), HasSubstr((dir.path() / "bad.json").string() + R"(: object "x", part 0 (Nope))"));
  }
}

}  // namespace
}  // namespace convoy
