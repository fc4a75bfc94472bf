// Scene loads, objects kept across loads, spawning, deferred destroys, and the lookups by tag and class.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/runtime/engine_test_util.h"

namespace convoy {
namespace {

using test::only;
using test::recorder;
using test::TestRecorder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Menu (index 0) holds "M" and a "Keeper" kept across loads; Level (index 1) holds "L" with a label.
std::shared_ptr<test::FunctionScenes> two_scenes() {
  auto scenes = std::make_shared<test::FunctionScenes>();
  scenes->add("Menu", [](Engine& e) {
    recorder(e, "M");
    TestRecorder& keeper = recorder(e, "Keeper");
    e.keep_across_loads(keeper.game_object());
  });
  scenes->add("Level", [](Engine& e) {
    recorder(e, "L");
    e.create_object("Label").add<Text>().text = "0:00";
  });
  // The throw comes after a root and a child exist, so a failed load has real objects to clear
  // away rather than an empty scene.
  scenes->add("Broken", [](Engine& e) {
    GameObject& root = e.create_object("Root");
    e.create_object("Child", {}, true, &root);
    throw std::runtime_error("bad content");
  });
  return scenes;
}

// Every test starts in Menu with one frame already run and the journal emptied, so the expected
// lines are those written by the test's own steps.
class ScenesTest : public ::testing::Test {
 protected:
  ScenesTest() {
    // The load request does nothing until a step carries it out, so the step below is what builds
    // Menu and creates M and Keeper.
    engine.load_scene("Menu");
    engine.step(0.25f);
    TestRecorder::take(engine);
  }
  TestRecorder& script(std::string_view name) {
    // The lookup result is dereferenced unchecked, so the name must belong to an existing object
    // that has a recorder. The downcast holds because the part was searched for by the class info
    // of TestRecorder itself.
    return *static_cast<TestRecorder*>(engine.find_by_name(name)->find_part(info));
  }

  Engine engine{test::test_options(two_scenes())};
  const ClassInfo& info = Registry::global().of<TestRecorder>();
};

TEST_F(ScenesTest, LoadTakesEffectAtTheNextStepAndKeepsOnlyKeptObjects) {
  EXPECT_EQ(engine.scene_name(), "Menu");
  EXPECT_EQ(engine.scene_index(), 0);
  Ref<GameObject> menu_object(engine.find_by_name("M"));
  // Both calls fall due at the second step, 0.25 + 0.25 = 0.5, which is also the step that
  // performs the load. M is gone by then and its call with it, while Keeper's still runs.
  script("M").call_later("Ping", 0.5);
  script("Keeper").call_later("Ping", 0.5);
  // The request is made from inside a running frame. Unloading at once would remove M while its
  // own hook is on the stack, so the load waits for the next step.
  script("M").when["on_frame"] = [](TestRecorder& self) { self.engine().load_scene("Level"); };

  engine.step(0.25f);
  EXPECT_THAT(only(TestRecorder::take(engine), "on_late_frame"),
              ElementsAre("M.on_late_frame", "Keeper.on_late_frame"))
      << "the frame that asked finishes";
  EXPECT_EQ(engine.scene_name(), "Menu");
  EXPECT_TRUE(engine.load_pending());

  engine.step(0.25f);
  EXPECT_EQ(engine.scene_name(), "Level");
  EXPECT_EQ(engine.scene_index(), 1);
  EXPECT_FALSE(menu_object) << "a handle to an unloaded object reads empty";
  const std::vector<std::string> j = TestRecorder::take(engine);
  EXPECT_THAT(only(j, "on_create"), ElementsAre("L.on_create")) << "the kept object is not created again";
  // L gets its first frame in the same step that loads its scene, after Keeper, which was created
  // earlier.
  EXPECT_THAT(only(j, "on_frame"), ElementsAre("Keeper.on_frame", "L.on_frame"));
  EXPECT_THAT(only(j, "Ping"), ElementsAre("Keeper.Ping")) << "the kept object's call survives the load";
  // The three are Keeper, L and Label; M went with Menu.
  EXPECT_EQ(engine.object_count(), 3u);
}

TEST_F(ScenesTest, LoadByBuildIndexAndUnknownScenesAreLoggedAndIgnored) {
  engine.load_scene(1);
  engine.step(0.25f);
  EXPECT_EQ(engine.scene_name(), "Level");

  // Emptying the error log here makes the count of three below cover just the bad requests that
  // follow.
  engine.log().error.clear();
  engine.load_scene("Nowhere");
  engine.load_scene(7);
  engine.load_scene(-1);
  // A refused request leaves nothing pending, so the next step cannot unload the current scene for
  // a target that does not exist.
  EXPECT_FALSE(engine.load_pending());
  engine.step(0.25f);
  EXPECT_EQ(engine.scene_name(), "Level");
  ASSERT_EQ(engine.log().error.lines().size(), 3u);
  EXPECT_THAT(engine.log().error.lines()[0], HasSubstr("\"Nowhere\""));
  EXPECT_THAT(engine.log().error.lines()[1], HasSubstr("build index 7"));
  EXPECT_THAT(engine.log().error.lines()[2], HasSubstr("build index -1"));
}

TEST_F(ScenesTest, HandlesToUnloadedObjectsAndPartsReadEmpty) {
  engine.load_scene("Level");
  engine.step(0.25f);
  Ref<GameObject> object(engine.find_by_name("Label"));
  Ref<Text> text(&object->get<Text>());
  Ref<TestRecorder> level_script(&script("L"));
  Ref<TestRecorder> kept_script(&script("Keeper"));
  // Loading the scene that is already current is a full reload: its objects are destroyed and
  // built anew, so even an object with the same name is a different one.
  engine.load_scene("Level");
  engine.step(0.25f);
  EXPECT_EQ(object.get(), nullptr);
  EXPECT_EQ(text.get(), nullptr);
  EXPECT_EQ(level_script.get(), nullptr);
  // Going through an empty handle raises a ScriptFault instead of touching the destroyed part,
  // which lets the engine report it like other script errors.
  EXPECT_THROW((void)text->text, ScriptFault);
  EXPECT_NE(kept_script.get(), nullptr);
  // A new Label exists while the old handle stays empty, so handles follow one particular object
  // and are not bound again by name.
  EXPECT_NE(engine.find_by_name("Label"), nullptr) << "the reload made a new label";
}

TEST_F(ScenesTest, ObjectsBuiltOrDestroyedJustBeforeALoadAreHandledAtTheLoad) {
  // Built and kept between steps, in the same gap as the load request: still activated.
  TestRecorder& late = recorder(engine, "LateKeeper");
  engine.keep_across_loads(late.game_object());
  // Destroy asked of a kept object before the load: still carried out.
  engine.destroy(engine.find_by_name("Keeper")->get<TestRecorder>().game_object());
  engine.load_scene("Level");
  engine.step(0.25f);
  // The journal is read after both steps, so the exact match below would also catch a start that
  // ran a second time in the later frame.
  engine.step(0.25f);
  const std::vector<std::string> j = TestRecorder::take(engine);
  EXPECT_THAT(only(j, "on_start"), ElementsAre("LateKeeper.on_start", "L.on_start"));
  EXPECT_EQ(engine.find_by_name("Keeper"), nullptr);
}

TEST_F(ScenesTest, SceneThatFailsToBuildIsLoggedAndLeavesNothingBehind) {
  engine.load_scene("Broken");
  engine.step(0.25f);
  EXPECT_THAT(engine.log().error.lines(),
              ElementsAre(HasSubstr("scene \"Broken\" could not be loaded: bad content")));
  EXPECT_EQ(engine.find_by_name("Root"), nullptr);
  EXPECT_EQ(engine.find_by_name("Child"), nullptr);
  // Menu was already unloaded when the build threw, so M is gone too and there is no return to the
  // previous scene. Of the old objects just Keeper is left.
  EXPECT_EQ(engine.object_count(), 1u) << "only the kept object";
  // Nothing is checked after this step; it shows that a frame can still run after the failed load,
  // with no queue reaching for the removed Root or Child.
  engine.step(0.25f);
}

// A template of one object with a recorder, at the placement asked for.
class CrateTemplate : public Template {
 public:
  const std::string& id() const override { return id_; }
  GameObject& instantiate(World& world, Vec3 position, Quat rotation) const override {
    // Scripts are added through Engine, not World, so this downcast needs the world passed in to
    // be an Engine. That holds here because the tests spawn through one.
    auto& engine = static_cast<Engine&>(world);
    GameObject& o = engine.create_object("Crate", "Crate");
    engine.add_script<TestRecorder>(o);
    o.set_position(position);
    o.set_rotation(rotation);
    return o;
  }

 private:
  std::string id_ = "crate";
};

// The copy is created and shown inside the spawn call, so its lines fall between M's own. Its
// start and first frame wait for the next step, where it runs after Keeper because it was created
// later.
TEST_F(ScenesTest, SpawnedCopyRunsTheLifecycleOfAnyNewObject) {
  const TemplateRef crate = std::make_shared<CrateTemplate>();
  bool spawned = false;
  script("M").when["on_frame"] = [&](TestRecorder& self) {
    // The hook runs in each frame of M. The exchange returns the old flag while setting it, so the
    // first frame spawns and later ones return at once.
    if (std::exchange(spawned, true)) return;
    GameObject* copy = self.engine().spawn(crate, Vec3(1, 2, 3), identity_rotation());
    // The lookup is made right after the spawn, in the same hook, to show that the tag index
    // already holds the copy before the frame ends.
    self.write(self.engine().find_with_tag("Crate") == copy ? "finds the copy" : "misses the copy");
  };
  engine.step(0.25f);
  EXPECT_THAT(TestRecorder::take(engine),
              ElementsAre("M.on_frame", "Crate.on_create", "Crate.on_show", "M.finds the copy",
                          "Keeper.on_frame", "M.on_late_frame", "Keeper.on_late_frame"));
  engine.step(0.25f);
  EXPECT_THAT(TestRecorder::take(engine),
              ElementsAre("Crate.on_start", "M.on_frame", "Keeper.on_frame", "Crate.on_frame",
                          "M.on_late_frame", "Keeper.on_late_frame", "Crate.on_late_frame"));
  EXPECT_EQ(engine.find_with_tag("Crate")->position(), Vec3(1, 2, 3));
}

// A template whose build fails half way, after making a root and a child.
class BrokenTemplate : public Template {
 public:
  const std::string& id() const override { return id_; }
  // The exception leaves before a reference to the root is returned, so the caller never learns
  // what was made and cannot clean up. The spawn has to remove both objects itself.
  GameObject& instantiate(World& world, Vec3, Quat) const override {
    auto& engine = static_cast<Engine&>(world);
    GameObject& root = engine.create_object("Half");
    engine.add_script<TestRecorder>(root);
    engine.create_object("Rest", {}, true, &root);
    throw std::runtime_error("the template broke");
  }

 private:
  std::string id_ = "broken";
};

// The template's exception passes out through the spawn and the hook, and is logged as a fault of
// M's on_frame, the script that asked. The flag is set before the spawn, so the second step does
// not try again.
TEST_F(ScenesTest, SpawnThatFailsIsAFaultAndLeavesNothingBehind) {
  const TemplateRef broken = std::make_shared<BrokenTemplate>();
  bool spawned = false;
  script("M").when["on_frame"] = [&](TestRecorder& self) {
    if (!std::exchange(spawned, true)) self.engine().spawn(broken, Vec3(0), identity_rotation());
  };
  engine.step(0.25f);
  engine.step(0.25f);
  EXPECT_EQ(engine.find_by_name("Half"), nullptr);
  EXPECT_EQ(engine.find_by_name("Rest"), nullptr);
  // Half had a script when the build broke, yet no on_create was written: a copy is not activated
  // until its template has finished.
  EXPECT_THAT(only(TestRecorder::take(engine), "on_create"), IsEmpty());
  EXPECT_THAT(
      engine.log().error.lines(),
      ElementsAre(
          "script fault in TestRecorder.on_frame (object 'M'): unexpected error: the template broke"));
}

TEST_F(ScenesTest, DestroyIsDeferredToTheEndOfTheFrameAndTakesTheChildren) {
  GameObject& parent = engine.create_object("Parent", "Box");
  // The child carries the same tag as its parent, so a count by tag tells whether both are still
  // there.
  TestRecorder& child = recorder(engine, "Child", true, &parent, "Box");
  engine.step(0.25f);
  TestRecorder::take(engine);
  Ref<TestRecorder> child_ref(&child);
  // Due in the frame of the destroy: dropped with the child like the parent's own would be.
  child.call_later("Ping", 0.25);
  child.start_routine("ticks", child.ticks(1, 0.25));
  script("M").when["on_frame"] = [&parent](TestRecorder& self) {
    self.engine().destroy(parent);
    // Asking twice for the same object in one frame must be harmless, since the first request has
    // not removed it yet.
    self.engine().destroy(parent);
  };
  // Keeper's frame hook runs after M's in the same step, so it looks at the scene when the destroy
  // has been asked for but not carried out.
  script("Keeper").when["on_frame"] = [](TestRecorder& self) {
    self.write(self.engine().find_all_with_tag("Box").size() == 2 ? "both seen" : "missing");
  };
  engine.step(0.25f);
  const std::vector<std::string> j = TestRecorder::take(engine);
  EXPECT_THAT(only(j, "both seen"), ElementsAre("Keeper.both seen"));
  EXPECT_THAT(only(j, "Ping"), IsEmpty());
  EXPECT_THAT(only(j, "tick1"), IsEmpty());
  EXPECT_THAT(only(j, "on_late_frame"),
              ElementsAre("M.on_late_frame", "Keeper.on_late_frame", "Child.on_late_frame"))
      << "the frame itself still runs for them";
  EXPECT_FALSE(child_ref);
  EXPECT_THAT(engine.find_all_with_tag("Box"), IsEmpty());
}

}  // namespace
}  // namespace convoy

namespace convoy {
namespace {

// These tests load no scene, so the tagged objects are just the ones each test creates. Comparing
// the names as an ordered list checks the order of the index as well as its content.
class TagIndexTest : public ::testing::Test {
 protected:
  std::vector<std::string> tagged(std::string_view tag) {
    return test::names_of(engine.find_all_with_tag(tag));
  }

  Engine engine{test::test_options()};
};

TEST_F(TagIndexTest, SeesShownObjectsOnlyInCreationOrder) {
  GameObject& a = engine.create_object("A", "Truck");
  // The third argument creates the object hidden, so B stays out of the index even after the step
  // that activates A and C.
  GameObject& b = engine.create_object("B", "Truck", false);
  GameObject& c = engine.create_object("C", "Truck");
  EXPECT_THAT(tagged("Truck"), IsEmpty()) << "not shown before activation";
  engine.step(0.25f);
  EXPECT_THAT(tagged("Truck"), ElementsAre("A", "C"));
  EXPECT_EQ(engine.find_with_tag("truck"), nullptr) << "tags compare exactly";

  b.set_active(true);
  EXPECT_THAT(tagged("Truck"), ElementsAre("A", "B", "C")) << "creation order, not the order of showing";
  // Hiding takes effect on the index at once, without a step. With A out, the first Truck is B,
  // ahead of C.
  a.set_active(false);
  EXPECT_EQ(engine.find_with_tag("Truck"), &b);

  c.set_tag("Jeep");
  a.set_tag("Jeep");  // hidden: joins the index when shown
  EXPECT_THAT(tagged("Truck"), ElementsAre("B"));
  EXPECT_THAT(tagged("Jeep"), ElementsAre("C"));
  a.set_active(true);
  EXPECT_THAT(tagged("Jeep"), ElementsAre("A", "C"));

  engine.destroy(b);
  EXPECT_THAT(tagged("Truck"), ElementsAre("B")) << "until the end of the frame";
  engine.step(0.25f);
  EXPECT_THAT(tagged("Truck"), IsEmpty());
}

TEST_F(TagIndexTest, HidingEveryObjectFoundByTagInOneLoopHidesThemAll) {
  for (const char* name : {"A", "B", "C", "D"}) engine.create_object(name, "Cone");
  engine.step(0.25f);
  // Each hide takes an object out of the index while the loop is running, so the loop must walk a
  // result that does not shrink. If it did, hiding A would move B into the visited place and B
  // would be skipped.
  for (GameObject* o : engine.find_all_with_tag("Cone")) o->set_active(false);
  EXPECT_THAT(tagged("Cone"), IsEmpty());
  for (const char* name : {"A", "B", "C", "D"}) EXPECT_FALSE(engine.find_by_name(name)->shown()) << name;
}

// Hidden is created first but passed over until it is shown. It then comes before Second, because
// the search goes by creation order and not by when an object was shown.
TEST_F(TagIndexTest, FindFirstOfAClassSkipsHiddenAndDestroyedObjects) {
  TestRecorder& hidden = recorder(engine, "Hidden", false);
  TestRecorder& first = recorder(engine, "First");
  TestRecorder& second = recorder(engine, "Second");
  engine.step(0.25f);
  EXPECT_EQ(engine.find_first<TestRecorder>(), &first);
  Ref<TestRecorder> ref(&first);
  engine.destroy(first.game_object());
  // The destroy waits for the end of a frame, so this step is needed before the search moves on to
  // Second and the handle reads empty.
  engine.step(0.25f);
  EXPECT_EQ(engine.find_first<TestRecorder>(), &second);
  EXPECT_FALSE(ref);
  EXPECT_THROW(ref->Ping(), ScriptFault);
  hidden.game_object().set_active(true);
  EXPECT_EQ(engine.find_first<TestRecorder>(), &hidden);
}

}  // namespace
}  // namespace convoy
