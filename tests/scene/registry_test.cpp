// The registry: a part kind is one description, and names are never registered twice.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "runtime/engine.h"
#include "scene/scene_file.h"
#include "scene/world.h"

namespace convoy {
namespace {

// A part kind the loader has never heard of, described beside its class like the built-in ones.
class TestLamp : public Part {
 public:
  // The defaults differ from the values in the scene text, 3.5 and true, so the checks cannot pass
  // unless the fields were really read.
  float brightness = 1.0f;
  bool lit = false;
  static void describe(ClassBuilder<TestLamp>& c) {
    c.field("brightness", &TestLamp::brightness).field("lit", &TestLamp::lit);
  }
};

TEST(Registry, ANewPartKindIsReadFromSceneFilesThroughItsDescriptionAlone) {
  // The registry is shared by the whole process, so the new kind stays known after this test ends.
  Registry::global().add<TestLamp>("TestLamp", PartKind::kBuiltIn);
  const auto file = SceneFile::from_text(
      R"({"objects": [{"id": "l", "parts": [{"type": "TestLamp", "brightness": 3.5, "lit": true}]}]})",
      "lamp.json");
  World world;
  SceneIds ids;
  file->instantiate(world, &ids);
  // The ids filled in by the load lead from the name in the text to the object in this world, so
  // the test needs no search by name.
  const TestLamp* lamp = world.get(ids.at("l"))->find<TestLamp>();
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->brightness, 3.5f);
  EXPECT_TRUE(lamp->lit);
  try {
    SceneFile::from_text(R"({"objects": [{"id": "l", "parts": [{"type": "TestLamp", "colour": 1}]}]})",
                         "bad.json")
        ->validate();
    FAIL() << "an unknown field of the new kind must be an error";
  } catch (const SceneError& e) {
    EXPECT_THAT(e.what(),
                ::testing::HasSubstr("bad.json: object \"l\", part 0 (TestLamp): unknown field \"colour\""));
  }
}

// The two classes are empty and differ just in type, so a clash between them can come from the
// name alone.
class FirstOfAName : public Script {};
class SecondOfThatName : public Script {};
class TwoOpsOfOneName : public Script {
 public:
  static void describe(ClassBuilder<TwoOpsOfOneName>& c) {
    // The repeated name compiles and is noticed when the description runs during registration,
    // which is where the test expects the error.
    c.op("Go", &TwoOpsOfOneName::Go).op("Go", &TwoOpsOfOneName::Go);
  }
  void Go() {}
};
class TwoFieldsOfOneName : public Script {
 public:
  int32_t a = 0;
  static void describe(ClassBuilder<TwoFieldsOfOneName>& c) {
    c.field("a", &TwoFieldsOfOneName::a).field("a", &TwoFieldsOfOneName::a);
  }
};

TEST(Registry, ANameTakenTwiceIsARegistrationErrorAndTheSameClassAgainIsANoOp) {
  const ClassInfo& first = register_class<FirstOfAName>("Taken");
  // Comparing addresses shows that the repeated call returns the existing entry and not an equal
  // copy.
  EXPECT_EQ(&register_class<FirstOfAName>("Taken"), &first);
  EXPECT_THROW(register_class<SecondOfThatName>("Taken"), std::logic_error);
  // The rule holds in both directions: a name belongs to one class, and a class keeps one name.
  EXPECT_THROW(register_class<FirstOfAName>("AnotherName"), std::logic_error);
  EXPECT_THROW(register_class<SecondOfThatName>("Text"), std::logic_error) << "built-in names are taken too";
  EXPECT_THROW(register_class<TwoOpsOfOneName>("TwoOps"), std::logic_error);
  EXPECT_THROW(register_class<TwoFieldsOfOneName>("TwoFields"), std::logic_error);
  // The duplicate operation turns up while the class is being described, so the registration has
  // to leave no entry behind when it throws.
  EXPECT_EQ(Registry::global().find("TwoOps"), nullptr) << "a refused class is not half registered";
  EXPECT_EQ(Registry::global().find("Taken"), &first);
}

}  // namespace
}  // namespace convoy
