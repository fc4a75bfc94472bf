// Script faults: a checked accessor throws, the engine logs one line and carries on.

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/runtime/engine_test_util.h"

namespace convoy {
namespace {

using test::only;
using test::TestRecorder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Reaches for what the content did not provide; writes a debug line before and after each reach.
class TestFaulty : public Script {
 public:
  static void describe(ClassBuilder<TestFaulty>& c) {
    c.field("Items", &TestFaulty::Items);
    c.field("Target", &TestFaulty::Target);
    c.op("ReadItem", &TestFaulty::ReadItem);
    c.op("UseTarget", &TestFaulty::UseTarget);
    c.op("NeedCollider", &TestFaulty::NeedCollider);
    c.op("CallMissing", &TestFaulty::CallMissing);
  }
  void ReadItem() {
    reach([&] { return std::to_string(Items[5]); });
  }
  void UseTarget() {
    reach([&] { return Target->name(); });
  }
  void NeedCollider() {
    reach([&] { return std::to_string(game_object().get<Collider>().radius); });
  }
  void CallMissing() {
    reach([&] {
      call_later("Nope", 1.0);
      return std::string();
    });
  }

  List<int32_t> Items{1, 2};
  Ref<GameObject> Target;

 private:
  template <class F>
  void reach(F&& f) {
    log("before");
    log(f());
    log("after");
  }
};

// A frame hook of a class of its own, so that the frame list holds runs of two classes; faults when told.
class TestFrameFaulter : public Script {
 public:
  void on_frame() {
    values<TestRecorder>().journal.push_back(game_object().name() + ".on_frame");
    if (Faults) (void)Items[3];
  }
  bool Faults = false;
  List<int32_t> Items;
};

class FaultsTest : public ::testing::Test {
 protected:
  FaultsTest() {
    engine.step(0.25f);
    TestRecorder::take(engine);
  }
  static EngineOptions options() {
    register_class<TestFaulty>("TestFaulty");
    register_class<TestFrameFaulter>("TestFrameFaulter");
    return test::test_options();
  }
  const std::deque<std::string>& errors() { return engine.log().error.lines(); }

  Engine engine{options()};
  GameObject& bad = engine.create_object("Bad");
  TestFaulty& faulty = engine.add_script<TestFaulty>(bad);
};

TEST_F(FaultsTest, EachFaultIsOneLineNamingClassOperationAndWhatWasMissing) {
  struct Row {
    const char* op;
    const char* what;
  };
  const Row rows[] = {
      {"ReadItem", "index 5 out of range of list Items (size 2)"},
      {"UseTarget", "field Target is empty (no object set)"},
      {"NeedCollider", "object 'Bad' has no Collider part"},
      {"CallMissing", "delayed call of unknown operation \"Nope\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.op);
    engine.log().error.clear();
    engine.log().debug.clear();
    EXPECT_FALSE(engine.invoke(bad, "TestFaulty", row.op));
    EXPECT_THAT(errors(), ElementsAre(std::string("script fault in TestFaulty.") + row.op +
                                      " (object 'Bad'): " + row.what));
    EXPECT_THAT(engine.log().debug.lines(), ElementsAre("before"))
        << "steps before the fault ran, later ones did not";
  }
  EXPECT_EQ(engine.pending_calls(), 0u);
}

TEST_F(FaultsTest, HandleToADestroyedObjectSaysSo) {
  GameObject& gone = engine.create_object("Gone");
  faulty.Target = &gone;
  engine.destroy(gone);
  engine.step(0.25f);
  EXPECT_FALSE(engine.invoke(bad, "TestFaulty", "UseTarget"));
  EXPECT_THAT(errors(),
              ElementsAre("script fault in TestFaulty.UseTarget (object 'Bad'): field Target refers to a "
                          "destroyed or unloaded object"));
}

TEST_F(FaultsTest, AfterAFaultInAHookTheNextHooksStillRun) {
  TestRecorder& first = test::recorder(engine, "First");
  test::recorder(engine, "Second");
  List<int32_t> empty;
  auto fault = [&empty](TestRecorder& self) {
    self.write("reached");
    self.write(std::to_string(empty[0]));
  };
  first.when["on_start"] = fault;
  first.when["on_frame"] = fault;
  first.when["Ping"] = fault;
  first.on_contact = [&empty](TestRecorder&, GameObject&) { (void)empty[1]; };
  first.call_later("Ping", 0.25);
  first.call_later("Pong", 0.25);
  engine.step(0.25f);
  engine.inject_contact(first.game_object(), *engine.find_by_name("Second"));
  engine.step(0.25f);
  const std::vector<std::string> j = TestRecorder::take(engine);
  EXPECT_THAT(only(j, "on_frame"),
              ElementsAre("First.on_frame", "Second.on_frame", "First.on_frame", "Second.on_frame"))
      << "a faulting start still counts as started";
  EXPECT_THAT(only(j, "Pong"), ElementsAre("First.Pong"));
  EXPECT_THAT(only(j, "on_late_frame"), ElementsAre("First.on_late_frame", "Second.on_late_frame",
                                                    "First.on_late_frame", "Second.on_late_frame"));
  EXPECT_THAT(only(j, "trigger(First)"), ElementsAre("Second.trigger(First)"));
  EXPECT_EQ(only(j, "reached").size(), 4u);
  EXPECT_THAT(
      errors(),
      ElementsAre(
          "script fault in TestRecorder.on_start (object 'First'): index 0 out of range of a list of "
          "size 0",
          "script fault in TestRecorder.on_frame (object 'First'): index 0 out of range of a list of "
          "size 0",
          "script fault in TestRecorder.Ping (object 'First'): index 0 out of range of a list of size 0",
          "script fault in TestRecorder.on_trigger_enter (object 'First'): index 1 out of range of a "
          "list of size 0",
          "script fault in TestRecorder.on_frame (object 'First'): index 0 out of range of a list of "
          "size 0"));
}

// Frame hooks run class by class over runs of one class; a fault anywhere in a run, or at its end, is
// logged and the frame goes on with the very next script, in creation order.
TEST_F(FaultsTest, AFaultingFrameHookMidRunOrAtItsEndResumesWithTheNextScript) {
  auto faulter = [&](const char* name, bool faults) {
    engine.add_script<TestFrameFaulter>(engine.create_object(name)).Faults = faults;
  };
  test::recorder(engine, "R1");
  faulter("F1", true);
  faulter("F2", false);
  faulter("F3", true);
  test::recorder(engine, "R2");
  engine.step(0.25f);
  TestRecorder::take(engine);
  engine.log().error.clear();
  engine.step(0.25f);
  EXPECT_THAT(only(TestRecorder::take(engine), "on_frame"),
              ElementsAre("R1.on_frame", "F1.on_frame", "F2.on_frame", "F3.on_frame", "R2.on_frame"));
  EXPECT_THAT(errors(), ElementsAre(::testing::HasSubstr("TestFrameFaulter.on_frame (object 'F1')"),
                                    ::testing::HasSubstr("TestFrameFaulter.on_frame (object 'F3')")));
}

TEST_F(FaultsTest, UnknownClassOrOperationOfANamedCallIsLogged) {
  EXPECT_FALSE(engine.invoke(bad, "NoSuchClass", "ReadItem"));
  EXPECT_FALSE(engine.invoke(bad, "TestFaulty", "NoSuchOp"));
  ASSERT_EQ(errors().size(), 2u);
  EXPECT_THAT(errors()[0], ::testing::HasSubstr("NoSuchClass"));
  EXPECT_THAT(errors()[1], ::testing::HasSubstr("NoSuchOp"));
}

// The runs of one class change while a frame runs and between frames: a script spawned mid-frame after
// the last run (of the same class or another) waits for the next frame, one attached to an older object
// takes that object's place among the runs, and a faulting script in the middle of a run that grew
// still resumes with the next one.
TEST_F(FaultsTest, RunsOfAClassThatGrowOrSplitKeepCreationOrderAndWaitForTheNextFrame) {
  TestRecorder& r1 = test::recorder(engine, "R1");
  engine.add_script<TestFrameFaulter>(engine.create_object("F1"));
  GameObject& bare = engine.create_object("Bare");
  TestRecorder& r2 = test::recorder(engine, "R2");
  int spawned = 0;
  r2.when["on_frame"] = [&](TestRecorder& self) {
    if (spawned++ > 0) return;
    self.engine().add_script<TestFrameFaulter>(self.engine().create_object("F2")).Faults = true;
    test::recorder(self.engine(), "R3");
  };
  engine.step(0.25f);
  EXPECT_THAT(only(TestRecorder::take(engine), "on_frame"),
              ElementsAre("R1.on_frame", "F1.on_frame", "R2.on_frame"));

  engine.add_script<TestFrameFaulter>(bare);
  engine.log().error.clear();
  engine.step(0.25f);
  EXPECT_THAT(only(TestRecorder::take(engine), "on_frame"),
              ElementsAre("R1.on_frame", "F1.on_frame", "Bare.on_frame", "R2.on_frame", "F2.on_frame",
                          "R3.on_frame"));
  EXPECT_THAT(errors(), ElementsAre(::testing::HasSubstr("TestFrameFaulter.on_frame (object 'F2')")));

  // The run of the older object's class is split by a script going away in its middle.
  engine.destroy(r1.game_object());
  engine.destroy(bare);
  engine.step(0.25f);
  engine.step(0.25f);
  const std::vector<std::string> j = only(TestRecorder::take(engine), "on_frame");
  EXPECT_THAT(std::vector<std::string>(j.end() - 4, j.end()),
              ElementsAre("F1.on_frame", "R2.on_frame", "F2.on_frame", "R3.on_frame"));
}

// A scene too big for the caches takes the frame loop that fetches ahead; a fault there, at either end
// or in the middle, still costs only its own script's hook.
TEST_F(FaultsTest, FaultsInABigSceneSkipOnlyTheirOwnScript) {
  constexpr int kScripts = 5000;
  for (int i = 0; i < kScripts; ++i) {
    auto& s = engine.add_script<TestFrameFaulter>(engine.create_object(fmt::format("N{}", i)));
    s.Faults = i == 0 || i == kScripts / 2 || i == kScripts - 1;
  }
  engine.step(0.25f);
  engine.log().error.clear();
  TestRecorder::take(engine);
  engine.step(0.25f);
  const std::vector<std::string> ran = only(TestRecorder::take(engine), "on_frame");
  ASSERT_EQ(ran.size(), static_cast<std::size_t>(kScripts));
  for (int i = 0; i < kScripts; ++i) ASSERT_EQ(ran[i], fmt::format("N{}.on_frame", i));
  EXPECT_THAT(errors(),
              ElementsAre(::testing::HasSubstr("(object 'N0')"), ::testing::HasSubstr("(object 'N2500')"),
                          ::testing::HasSubstr("(object 'N4999')")));
}

}  // namespace
}  // namespace convoy
