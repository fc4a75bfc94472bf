// Script lifecycle hooks and the order of the steps within one frame.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/scene_file.h"
#include "tests/runtime/engine_test_util.h"

namespace convoy {
namespace {

using test::only;
using test::recorder;
using test::TestRecorder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class LifecycleTest : public ::testing::Test {
 protected:
  // Built anew for each test. test_options registers TestRecorder before the engine exists, and
  // the recorders of one engine share one journal, which take() empties so that the next check
  // sees just what came after.
  Engine engine{test::test_options()};
};

TEST_F(LifecycleTest, CreationHooksRunOnceWhenFirstShownAndStartOnceBeforeTheFirstFrame) {
  recorder(engine, "A");
  recorder(engine, "B");
  GameObject& hidden = recorder(engine, "C", false).game_object();
  EXPECT_THAT(TestRecorder::journal_of(engine), IsEmpty()) << "hooks wait until the objects are activated";

  engine.step(0.1f);
  // Creation and showing run as a pair per object, A's before B's, while start, frame and late
  // frame are separate passes over the shown scripts.
  EXPECT_THAT(TestRecorder::take(engine),
              ElementsAre("A.on_create", "A.on_show", "B.on_create", "B.on_show", "A.on_start", "B.on_start",
                          "A.on_frame", "B.on_frame", "A.on_late_frame", "B.on_late_frame"));

  // Shown later: created and shown at once, started at the next step before its first frame.
  hidden.set_active(true);
  EXPECT_THAT(TestRecorder::take(engine), ElementsAre("C.on_create", "C.on_show"));
  engine.step(0.1f);
  EXPECT_THAT(TestRecorder::take(engine),
              ElementsAre("C.on_start", "A.on_frame", "B.on_frame", "C.on_frame", "A.on_late_frame",
                          "B.on_late_frame", "C.on_late_frame"));

  // Hiding and showing again repeats only on_hide/on_show; a hidden object gets no frame calls.
  hidden.set_active(false);
  engine.step(0.1f);
  hidden.set_active(true);
  engine.step(0.1f);
  // The journal now holds two frames, one with C hidden and one with C shown, so A and B have two
  // on_frame entries and C has one.
  const std::vector<std::string> j = TestRecorder::take(engine);
  EXPECT_THAT(only(j, "on_create"), IsEmpty());
  EXPECT_THAT(only(j, "on_start"), IsEmpty());
  EXPECT_THAT(only(j, "on_hide"), ElementsAre("C.on_hide"));
  EXPECT_THAT(only(j, "on_show"), ElementsAre("C.on_show"));
  EXPECT_THAT(only(j, "on_frame"),
              ElementsAre("A.on_frame", "B.on_frame", "A.on_frame", "B.on_frame", "C.on_frame"));
}

TEST_F(LifecycleTest, ChildOfAHiddenParentIsCreatedWhenTheParentIsShown) {
  GameObject& parent = engine.create_object("Parent", {}, false);
  // The child is active itself and hidden just through its parent, so its creation hooks have to
  // wait too.
  recorder(engine, "Child", true, &parent);
  engine.step(0.1f);
  EXPECT_THAT(TestRecorder::take(engine), IsEmpty());

  // Showing and hiding reach the child inside set_active; no step runs between these calls and
  // their checks.
  parent.set_active(true);
  EXPECT_THAT(TestRecorder::take(engine), ElementsAre("Child.on_create", "Child.on_show"));
  parent.set_active(false);
  EXPECT_THAT(TestRecorder::take(engine), ElementsAre("Child.on_hide"));
}

// The frame lists follow object creation order, not the order in which scripts were attached.
TEST_F(LifecycleTest, EveryFrameHookFollowsObjectCreationOrder) {
  GameObject& first = engine.create_object("First");
  GameObject& second = engine.create_object("Second");
  engine.add_script<TestRecorder>(second);
  engine.add_script<TestRecorder>(first);
  engine.step(0.1f);
  const std::vector<std::string> j = TestRecorder::take(engine);
  EXPECT_THAT(only(j, "on_start"), ElementsAre("First.on_start", "Second.on_start"));
  EXPECT_THAT(only(j, "on_frame"), ElementsAre("First.on_frame", "Second.on_frame"));
  EXPECT_THAT(only(j, "on_late_frame"), ElementsAre("First.on_late_frame", "Second.on_late_frame"));

  // A script attached at run time to an older object takes that object's place.
  GameObject& bare = engine.create_object("Bare");
  // Third is created after Bare but gets its script first, so an order by attachment would put
  // Bare last.
  recorder(engine, "Third");
  engine.step(0.1f);
  TestRecorder::take(engine);
  engine.add_script<TestRecorder>(bare);
  engine.step(0.1f);
  EXPECT_THAT(only(TestRecorder::take(engine), "on_frame"),
              ElementsAre("First.on_frame", "Second.on_frame", "Bare.on_frame", "Third.on_frame"));
}

TEST_F(LifecycleTest, DisabledScriptGetsNoStartOrFrameButHearsContacts) {
  TestRecorder& off = recorder(engine, "Off");
  TestRecorder& other = recorder(engine, "Other");
  off.set_enabled(false);
  engine.step(0.1f);
  engine.inject_contact(off.game_object(), other.game_object());
  engine.step(0.1f);
  std::vector<std::string> j = TestRecorder::take(engine);
  EXPECT_THAT(only(j, "on_start"), ElementsAre("Other.on_start"));
  EXPECT_THAT(only(j, "on_frame"), ElementsAre("Other.on_frame", "Other.on_frame"));
  EXPECT_THAT(only(j, "on_late_frame"), ElementsAre("Other.on_late_frame", "Other.on_late_frame"));
  EXPECT_THAT(only(j, "trigger(Other)"), ElementsAre("Off.trigger(Other)"));

  // The start was held back, not dropped: it comes in the first step after enabling. Off then runs
  // ahead of Other because its object was created first.
  off.set_enabled(true);
  engine.step(0.1f);
  j = TestRecorder::take(engine);
  EXPECT_THAT(only(j, "on_start"), ElementsAre("Off.on_start"));
  EXPECT_THAT(only(j, "on_frame"), ElementsAre("Off.on_frame", "Other.on_frame"));
}

// The numbers beside the expected entries are the steps: loading with activation, clock, starts,
// contacts, frame hooks, delayed calls with routines, late frame hooks, and finally the removal of
// destroyed objects as step 8. Step 2 writes no entry itself; A.clock shows it by reading 0.25 in
// on_start, so time has moved before the starts.
TEST(FrameOrder, OneStepRunsItsEightStepsInOrder) {
  auto scenes = std::make_shared<test::FunctionScenes>();
  scenes->add("Level", [](Engine& e) {
    GameObject& a = e.create_object("A");
    // The body and trigger collider on A, with both objects left at their default place, produce
    // the contact of step 4 without inject_contact.
    a.add<RigidBody>();
    a.add<Collider>().trigger = true;
    GameObject& b = e.create_object("B");
    b.add<Collider>();
    TestRecorder& ra = e.add_script<TestRecorder>(a);
    e.add_script<TestRecorder>(b);
    ra.when["on_start"] = [](TestRecorder& r) {
      r.write("clock " + std::to_string(r.engine().game_time()));
      // Both the call and the routine ask for zero delay during start, yet they run after the
      // frame hooks of the same step, the call first.
      r.call_later("Ping", 0.0);
      r.start_routine("ticks", r.ticks(1, 0.0));
    };
    // Runs before B's own on_frame. B still gets its frame and late frame hooks and can be found
    // by name until the step ends, because destroy takes effect there.
    ra.when["on_frame"] = [](TestRecorder& r) { r.engine().destroy(*r.engine().find_by_name("B")); };
    ra.when["on_late_frame"] = [](TestRecorder& r) {
      r.write(r.engine().find_by_name("B") ? "B still there" : "B gone");
    };
  });
  Engine level(test::test_options(scenes));
  level.load_scene("Level");
  EXPECT_THAT(TestRecorder::journal_of(level), IsEmpty()) << "a load waits for the next step";

  level.step(0.25f);
  EXPECT_THAT(TestRecorder::take(level),
              ElementsAre("A.on_create", "A.on_show", "B.on_create", "B.on_show",         // 1
                          "A.on_start", "A.clock " + std::to_string(0.25), "B.on_start",  // 2, 3
                          "A.trigger(B)", "B.trigger(A)",                                 // 4
                          "A.on_frame", "B.on_frame",                                     // 5
                          "A.Ping", "A.tick1",                                            // 6
                          "A.on_late_frame", "A.B still there", "B.on_late_frame"));      // 7
  EXPECT_EQ(level.find_by_name("B"), nullptr) << "destroyed at the end of the frame";
}

// An object destroyed before its first activation (at its creation, say: a duplicate of a kept
// object) never starts and gets no frame calls, and neither do its children.
TEST_F(LifecycleTest, AnObjectWaitingToBeDestroyedGetsNoFirstActivation) {
  TestRecorder& a = recorder(engine, "A");
  TestRecorder& child = recorder(engine, "Child");
  // Set before the first step, so the child already hangs on A when A destroys itself in
  // on_create.
  child.game_object().set_parent(&a.game_object());
  a.when["on_create"] = [](TestRecorder& r) { r.engine().destroy(r.game_object()); };
  recorder(engine, "B");
  engine.step(0.1f);
  // The checks leave out on_create, because A's has to run: it is what asks for the destruction.
  const std::vector<std::string> j = TestRecorder::take(engine);
  EXPECT_THAT(only(j, "on_start"), ElementsAre("B.on_start"));
  EXPECT_THAT(only(j, "on_frame"), ElementsAre("B.on_frame"));
  EXPECT_THAT(only(j, "on_late_frame"), ElementsAre("B.on_late_frame"));
  EXPECT_EQ(engine.find_by_name("A"), nullptr);
  EXPECT_EQ(engine.find_by_name("Child"), nullptr);
}

// Class-wide values the way the game keeps them: a counter and an `instance` handle.
class TestCounter : public Script {
 public:
  // One set of these exists per engine, and values<TestCounter>() reaches the set of the script's
  // own engine, so two engines count apart.
  struct ClassValues {
    int32_t created = 0;
    Ref<TestCounter> instance;
  };
  // The last script created holds the handle: with C then D in one engine, created is 2 and
  // instance is D's script.
  void on_create() {
    ++values<TestCounter>().created;
    values<TestCounter>().instance = this;
  }
};

TEST(ClassWideValues, EachEngineIsARunOfItsOwnAndValidationTouchesNone) {
  // Registration is process-wide, unlike the class values, so doing it once serves both engines.
  register_class<TestCounter>("TestCounter");
  Engine first(test::test_options());
  first.add_script<TestCounter>(first.create_object("C"));
  first.step(0.25f);
  // A second engine beside the first, in the same process: its values start from scratch.
  Engine second(test::test_options());
  EXPECT_EQ(second.class_values<TestCounter>().created, 0);
  EXPECT_FALSE(second.class_values<TestCounter>().instance);
  second.add_script<TestCounter>(second.create_object("C"));
  second.add_script<TestCounter>(second.create_object("D"));
  second.step(0.25f);

  // The scene names TestCounter so that validation has to deal with the class. The counts of 1 and
  // 2 below show that validating ran no on_create against either engine's values.
  SceneFile::from_text(R"({"objects": [{"id": "c", "parts": [{"type": "TestCounter"}]}]})", "check.json")
      ->validate();
  EXPECT_EQ(first.class_values<TestCounter>().created, 1);
  EXPECT_EQ(first.class_values<TestCounter>().instance.get(), first.find_first<TestCounter>());
  EXPECT_EQ(second.class_values<TestCounter>().created, 2);
  EXPECT_EQ(second.class_values<TestCounter>().instance.get(), second.find_by_name("D")->find<TestCounter>());
  // Registering a known class again returns the entry already in the global registry, so both
  // addresses must match.
  EXPECT_EQ(&register_class<TestCounter>("TestCounter"), &Registry::global().of<TestCounter>());
}

}  // namespace
}  // namespace convoy
