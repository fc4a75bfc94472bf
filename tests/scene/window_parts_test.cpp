// The parts the window reads from scene files: renderer shapes and colours, screen rectangles and
// vehicle handling, read and checked at load with the file, object, part and field of each problem.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "runtime/engine.h"
#include "scene/parts/color.h"
#include "scene/scene_file.h"

namespace convoy {
namespace {

using ::testing::HasSubstr;

// Wraps the text of one or more parts, separated by commas, into a scene of two objects. "pad"
// carries a Button for fields that refer to one; "thing" carries only the given parts, so a
// reference to it as a Button fails unless the caller adds one.
std::string one_object(const std::string& parts) {
  return fmt::format(R"({{ "objects": [
    {{ "id": "pad", "parts": [ {{ "type": "Button" }} ] }},
    {{ "id": "thing", "parts": [ {} ] }} ] }})",
                     parts);
}

TEST(WindowParts, ReadWhatTheFileSays) {
  Engine engine;
  SceneFile::from_text(
      one_object(R"({ "type": "Renderer", "shape": "cylinder", "size": [2, 3, 4], "color": "#ff8000" },
      { "type": "ScreenRect", "anchor": "bottom-right", "offset": [-20, -30], "size": [140, 60],
        "color": "#10203040", "textColor": "#000000", "fontSize": 30 },
      { "type": "Vehicle", "maxSpeed": 20, "acceleration": 3, "turnRate": 45, "accelerate": "pad" })"),
      "ok.json")
      ->instantiate(engine);
  // The file gives no names, so the object is found by its id.
  const GameObject* o = engine.find_by_name("thing");
  ASSERT_NE(o, nullptr);
  const Renderer& r = *o->find<Renderer>();
  EXPECT_EQ(r.shape, Renderer::Shape::kCylinder);
  EXPECT_EQ(r.size, Vec3(2, 3, 4));
  EXPECT_NEAR(r.color.x, 1.0f, 1e-6f);
  // Each pair of hex digits is divided by 255: ff8000 gives 1, 128/255 (about 0.502) and 0. With
  // no fourth pair the alpha is 1.
  EXPECT_NEAR(r.color.y, 128.0f / 255.0f, 1e-6f);
  EXPECT_EQ(r.color.w, 1.0f);
  const ScreenRect& s = *o->find<ScreenRect>();
  // Anchors are fractions of the screen from its left and top, so bottom-right is (1, 1) and the
  // negative offsets lead back inwards.
  EXPECT_EQ(s.anchor_x, 1.0f);
  EXPECT_EQ(s.anchor_y, 1.0f);
  EXPECT_EQ(s.offset, Vec3(-20, -30, 0));
  EXPECT_EQ(s.size, Vec3(140, 60, 0));
  // The fourth pair is the alpha: hex 40 is 64, so 64/255, about 0.25.
  EXPECT_NEAR(s.color.w, 64.0f / 255.0f, 1e-6f);
  EXPECT_EQ(s.text_color, Color(0, 0, 0, 1));
  const Vehicle& v = *o->find<Vehicle>();
  EXPECT_EQ(v.max_speed, 20.0f);
  EXPECT_EQ(v.turn_rate, 45.0f);
  // The id in the file resolves to the Button part on that object, not to the object. A reference
  // the file leaves out stays empty, and get() gives null for it.
  EXPECT_EQ(v.accelerate.get(), engine.find_by_name("pad")->find<Button>());
  EXPECT_EQ(v.brake.get(), nullptr);
}

TEST(WindowParts, BadValuesNameTheirField) {
  struct Case {
    const char* part;
    const char* field;
    const char* message;
  };
  // Each row breaks one thing in an otherwise valid part. "#12345g" has the right length but a
  // digit that is not hex, and "#fff" shows that the three-digit short form is not read. "brake"
  // names an object that exists but has no Button.
  const Case cases[] = {
      {R"({ "type": "Renderer", "shape": "cone" })", "shape", "unknown shape \"cone\""},
      {R"({ "type": "Renderer", "size": [1, 0, 1] })", "size", "finite extents above 0"},
      {R"({ "type": "Renderer", "color": "red" })", "color", "is not a colour"},
      {R"({ "type": "Renderer", "color": "#12345g" })", "color", "is not a colour"},
      {R"({ "type": "ScreenRect", "anchor": "middle" })", "anchor", "unknown anchor \"middle\""},
      {R"({ "type": "ScreenRect", "size": [-1, 10] })", "size", "non-negative"},
      // A rectangle is flat: a third number is an error naming the field, not a value dropped.
      {R"({ "type": "ScreenRect", "offset": [1, 2, 0] })", "offset", "expected two numbers [x, y], found 3"},
      {R"({ "type": "ScreenRect", "size": [100] })", "size", "expected two numbers [width, height], found 1"},
      {R"({ "type": "ScreenRect", "size": 100 })", "size", "expected two numbers"},
      {R"({ "type": "ScreenRect", "textColor": "#fff" })", "textColor", "is not a colour"},
      {R"({ "type": "ScreenRect", "shape": "star" })", "shape", "unknown shape \"star\""},
      {R"({ "type": "ScreenRect", "widget": "radar" })", "widget", "unknown widget \"radar\""},
      {R"({ "type": "Vehicle", "maxSpeed": 0 })", "maxSpeed", "top speed above 0"},
      {R"({ "type": "Vehicle", "turnRate": -5 })", "turnRate", "not negative"},
      {R"({ "type": "Vehicle", "brake": "thing" })", "brake", "Button"},
      {R"({ "type": "Model", "model": "tank" })", "model", "unknown model \"tank\" (jeep, "},
      {R"({ "type": "Model", "model": "jeep", "colors": ["#112233", "olive"] })", "colors",
       "is not a colour"},
      {R"({ "type": "Model", "colors": ["#111111", "#222222", "#333333"] })", "colors", "at most 2 colours"},
      {R"({ "type": "Model", "scale": 0 })", "scale", "above 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    try {
      // validate() finds these problems without an Engine, so no object has to be created.
      SceneFile::from_text(one_object(c.part), "bad.json")->validate();
      // Reached only when nothing was thrown. It records the failure without ending the test, so
      // the remaining rows still run.
      ADD_FAILURE() << "accepted";
    } catch (const SceneError& e) {
      EXPECT_THAT(e.what(), HasSubstr("bad.json"));
      EXPECT_THAT(e.what(), HasSubstr("\"thing\""));
      // The field is matched with its quotes, so the same word elsewhere in the message does not
      // count.
      EXPECT_THAT(e.what(), HasSubstr(fmt::format("\"{}\"", c.field)));
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
  }
}

// A model with no colours wears its own; one colour gives the trim as a darker shade of it.
TEST(WindowParts, AModelKnowsItsKindAndColours) {
  Engine engine;
  SceneFile::from_text(R"({ "objects": [
    { "id": "a", "parts": [ { "type": "Model", "model": "rocket-launcher", "colors": ["#808000"], "scale": 2 } ] },
    { "id": "b", "parts": [ { "type": "Model", "model": "policeman" } ] },
    { "id": "c", "parts": [ { "type": "Model", "model": "jeep", "colors": ["#000000", "#ffffff"] } ] } ] })",
                       "m.json")
      ->instantiate(engine);
  const Model& a = *engine.find_by_name("a")->find<Model>();
  EXPECT_EQ(a.kind, Model::Kind::kRocketLauncher);
  EXPECT_EQ(a.scale, 2.0f);
  EXPECT_NEAR(a.colors[0].x, 128.0f / 255.0f, 1e-6f);
  // The trim made from a single colour is 0.7 of each channel: 128/255 becomes about 0.351, and
  // the blue of 0 stays 0.
  EXPECT_NEAR(a.colors[1].x, 0.7f * 128.0f / 255.0f, 1e-6f);
  EXPECT_EQ(a.colors[1].z, 0.0f);
  const Model& b = *engine.find_by_name("b")->find<Model>();
  EXPECT_EQ(b.kind, Model::Kind::kPoliceman);
  EXPECT_GT(b.colors[0].z, b.colors[0].x) << "a policeman's own colour is blue";
  const Model& c = *engine.find_by_name("c")->find<Model>();
  // With a black first colour, a derived trim would be black too; white here proves that the
  // second colour came from the file.
  EXPECT_EQ(c.colors[0], Color(0, 0, 0, 1));
  EXPECT_EQ(c.colors[1], Color(1, 1, 1, 1));
  // kCount must stay the last enumerator, since the loop walks the values below it. A kind added
  // without a name fails here, with its number.
  for (int k = 0; k < static_cast<int>(Model::Kind::kCount); ++k)
    EXPECT_NE(model_name(static_cast<Model::Kind>(k)), nullptr) << k;
}

// A Renderer that names no shape is refused a size of [1, 0, 1] in the table above; a plane may
// have 0 as its middle extent.
TEST(WindowParts, PlanesNeedNoHeight) {
  EXPECT_NO_THROW(
      SceneFile::from_text(one_object(R"({ "type": "Renderer", "shape": "plane", "size": [10, 0, 30] })"),
                           "p.json")
          ->validate());
}

// What a label shows of the text a script wrote: the script's raw number, named and in its unit.
TEST(TextFormat, ShowsTheTextThroughItsFormat) {
  struct Case {
    const char* format;
    const char* text;
    const char* shown;
  };
  // {int} rounds, so 89.05573 shows 89, while {time} drops the fraction: 89.9 becomes 89 seconds,
  // one minute and 29, where rounding would give 1:30. {} inserts the text unchanged, each time it
  // occurs.
  const Case cases[] = {
      {"", "89.05573", "89.05573"},           // no format: as written
      {"Reward {int}", "400", "Reward 400"},  //
      {"Time left {int}%", "89.05573", "Time left 89%"},
      {"{int}", "-2.5", "-3"},                       // rounded half away from zero
      {"Time {time}", "89.9", "Time 1:29"},          // a countdown's whole seconds
      {"{time}", "5", "0:05"},                       //
      {"{time}", "-3", "0:00"},                      // never below zero
      {"Checkpoints {}/3", "1", "Checkpoints 1/3"},  //
      {"Reward {int}", "lots", "Reward lots"},       // not a number: as written
      {"{int}", "nan", "nan"},                       //
      {"{int}", "1e400", "1e400"},                   // out of range: as written
      {"{} {} {x}", "a", "a a {x}"},                 // unknown braces stay
  };
  // One string is reused for all rows and starts out filled, so format_label must replace its
  // content; appending would already fail the first row with "left over89.05573".
  std::string out = "left over";
  for (const Case& c : cases) {
    format_label(c.format, c.text, out);
    EXPECT_EQ(out, c.shown) << c.format << " / " << c.text;
  }
}

TEST(Colors, ReadHexWithOptionalAlpha) {
  EXPECT_EQ(parse_color("#000000"), Color(0, 0, 0, 1));
  EXPECT_EQ(parse_color("#FFffFF00"), Color(1, 1, 1, 0));
  // Only a # followed by exactly six or eight hex digits, in either case, is a colour. The rows
  // try none, five, seven and nine digits, a missing # and letters beyond f; each gives an empty
  // result, not an exception.
  for (const char* bad : {"", "#", "000000", "#00000", "#0000000", "#zz0000", "#000000000"})
    EXPECT_FALSE(parse_color(bad)) << bad;
}

}  // namespace
}  // namespace convoy
