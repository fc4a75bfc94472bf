/*
 * Checks the volumes that win a level when the right object enters, covering which tags count, how
 * long the win is delayed, and what happens when no fitting controller is there. A contact writes
 * a line at once and schedules the win one second of game time later; that call then goes through
 * the object tagged "Win". Some tests inject the contact, while others move the vehicle into the
 * volume and let the physics raise it. The table tests build a fresh engine for each row, so logs,
 * stored values and pending calls do not leak from one row to the next.
 */
#include "missions/finish_triggers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/play/play_fixture.h"

namespace convoy {
namespace {

using test::Controller;
using test::LevelScene;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A trigger volume at the origin carrying a finish script.
template <class T>
T& finish_volume(Engine& engine, std::string name = "Finish") {
  GameObject& object = engine.create_object(std::move(name));
  Collider& box = object.add<Collider>();
  box.trigger = true;
  // Large enough that a vehicle at x = 1 overlaps the volume, while one at its starting place of x
  // = 50 does not.
  box.size = Vec3(4.0f);
  return engine.add_script<T>(object);
}

// The player's vehicle as the physics sees it: a solid box on a rigid body, away from the volume.
GameObject& vehicle(Engine& engine, std::string tag) {
  GameObject& car = engine.create_object("Car", std::move(tag));
  car.add<Collider>();
  car.add<RigidBody>();
  // Without this the car would start inside the volume at the origin, and the first step would
  // raise a contact before the test asks for one.
  car.set_position({50.0f, 0.0f, 0.0f});
  return car;
}

// Every WinLevel writes exactly one line starting so.
int wins(Engine& engine) {
  int n = 0;
  // Searching backwards from position 0 can match only at the very start, so this is a prefix test
  // and a line with the words further in is not counted.
  for (const std::string& l : engine.log().debug.lines()) n += l.rfind("Normalized time", 0) == 0 ? 1 : 0;
  return n;
}

class FinishTest : public ::testing::Test {
 protected:
  Engine engine{test::play_options()};
};

TEST(LevelComplete, FiresOnlyOnExactlyPass) {
  struct Row {
    const char* tag;
    bool fires;
  };
  // The near misses differ from "Pass" by case or by a trailing blank, so a comparison that
  // ignores case or trims would fail here.
  const Row rows[] = {{"Pass", true},     {"pass", false},  {"Player", false},
                      {"Vehicle", false}, {"Pass ", false}, {"", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tag);
    Engine e(test::play_options());
    LevelScene s = test::build_level(e);
    LevelComplete& finish = finish_volume<LevelComplete>(e);
    GameObject& car = vehicle(e, row.tag);
    e.step(0.25f);
    e.log().debug.clear();

    e.inject_contact(finish.game_object(), car);
    e.advance(2.0, 0.25f);

    EXPECT_EQ(s.complete_panel->shown(), row.fires);
    if (row.fires) {
      // The entry's own line must come first, ahead of what the win writes a second later.
      EXPECT_EQ(e.log().debug.lines().front(), "Level COmpleted");
      EXPECT_EQ(wins(e), 1);
      EXPECT_EQ(finish.temp.get(), s.win);
    } else {
      EXPECT_THAT(e.log().debug.lines(), IsEmpty());
    }
    EXPECT_THAT(e.log().error.lines(), IsEmpty());
  }
}

// The second entry follows the first by 0.25 s. After 0.75 s there is no win, at 1.0 s there is
// one, and at 1.25 s there are two, so the entries keep separate timers and neither cancels the
// other.
TEST_F(FinishTest, WinsOneSecondOfGameTimeAfterEachEntry) {
  LevelScene s = test::build_level(engine);
  LevelComplete& finish = finish_volume<LevelComplete>(engine);
  GameObject& car = vehicle(engine, "Pass");
  engine.step(0.25f);
  EXPECT_EQ(engine.class_values<LevelComplete>()._instance.get(), &finish);
  engine.log().debug.clear();

  engine.inject_contact(finish.game_object(), car);
  EXPECT_THAT(engine.log().debug.lines(), ElementsAre("Level COmpleted"));
  engine.step(0.25f);
  engine.inject_contact(finish.game_object(), car);
  engine.step(0.25f);
  engine.step(0.25f);
  EXPECT_EQ(wins(engine), 0);
  engine.step(0.25f);  // 1 s after the first entry
  EXPECT_EQ(wins(engine), 1);
  EXPECT_TRUE(s.complete_panel->shown());
  // Each win adds 400 coins to the store, so the second one brings the total to 800.
  EXPECT_EQ(engine.store().get_int("Coincount"), 400);
  engine.step(0.25f);  // 1 s after the second
  EXPECT_EQ(wins(engine), 2);
  EXPECT_EQ(engine.store().get_int("Coincount"), 800);
  EXPECT_EQ(test::count_lines(engine.log().debug, "Level COmpleted"), 2);
}

TEST_F(FinishTest, PauseHoldsThePendingWin) {
  LevelScene s = test::build_level(engine);
  LevelComplete& finish = finish_volume<LevelComplete>(engine);
  GameObject& car = vehicle(engine, "Pass");
  engine.step(0.25f);
  engine.inject_contact(finish.game_object(), car);
  // Half of the delay passes before the pause. The five paused seconds do not count, so two more
  // steps of 0.25 s are needed after the resume.
  engine.step(0.5f);
  ASSERT_TRUE(s.call("LevelPaused"));
  engine.advance(5.0, 0.25f);
  EXPECT_FALSE(s.complete_panel->shown());
  ASSERT_TRUE(s.call("LevelResume"));
  engine.step(0.25f);
  EXPECT_FALSE(s.complete_panel->shown());
  engine.step(0.25f);
  EXPECT_TRUE(s.complete_panel->shown());
}

TEST_F(FinishTest, VehicleDrivingIntoTheVolumeFiresThroughThePhysics) {
  LevelScene s = test::build_level(engine);
  finish_volume<LevelComplete>(engine);
  GameObject& car = vehicle(engine, "Pass");
  engine.step(0.25f);
  EXPECT_THAT(engine.log().debug.lines(), IsEmpty());
  // Only the position changes; the contact has to come from the physics during the next step.
  car.set_position({1.0f, 0.0f, 0.0f});
  engine.step(0.25f);
  EXPECT_THAT(engine.log().debug.lines(), ElementsAre("Level COmpleted"));
  engine.advance(1.0, 0.25f);
  EXPECT_TRUE(s.complete_panel->shown());
}

TEST_F(FinishTest, LevelComplete1WinsThroughTheSnowController) {
  // The two stored selections differ, so the checks on Level12 and Level6 below can tell which of
  // them the win was based on.
  engine.store().set_int("LevelSelected1", 1);
  engine.store().set_int("LevelSelected", 5);
  LevelScene s = test::build_level(engine, {.controller = Controller::kSnow});
  LevelComplete1& finish = finish_volume<LevelComplete1>(engine);
  GameObject& car = vehicle(engine, "Pass");
  engine.step(0.25f);
  EXPECT_EQ(engine.class_values<LevelComplete1>()._instance.get(), &finish);
  engine.inject_contact(finish.game_object(), car);
  engine.advance(1.0, 0.25f);
  EXPECT_TRUE(s.complete_panel->shown());
  EXPECT_EQ(engine.store().get_int("Level12"), 1);
  EXPECT_EQ(engine.store().get_int("Level6"), 0);
  EXPECT_EQ(finish.temp.get(), s.win);
  EXPECT_THAT(engine.log().error.lines(), IsEmpty());
}

TEST(GameEnd, FiresOnlyOnVehicleAndSwitchesItsBoxOff) {
  struct Row {
    const char* tag;
    bool fires;
  };
  for (const Row row :
       {Row{"Vehicle", true}, Row{"vehicle", false}, Row{"Pass", false}, Row{"Player", false}}) {
    SCOPED_TRACE(row.tag);
    Engine e(test::play_options());
    LevelScene s = test::build_level(e);
    GameObject& end = e.create_object("GameEnd");
    Collider& sphere = end.add<Collider>();  // not box-shaped: must stay on
    sphere.shape = Collider::Shape::kSphere;
    sphere.trigger = true;
    Collider& box = end.add<Collider>();
    box.trigger = true;
    GameEnd& script = e.add_script<GameEnd>(end);
    GameObject& car = vehicle(e, row.tag);
    e.step(0.25f);
    e.log().debug.clear();

    e.inject_contact(end, car);
    // The box goes off during the contact, not with the delayed win, and that is what keeps a
    // returning vehicle from firing again.
    EXPECT_EQ(box.enabled, !row.fires);
    EXPECT_TRUE(sphere.enabled);
    if (row.fires) {
      EXPECT_THAT(e.log().debug.lines(), ElementsAre("lag gya"));
    } else {
      EXPECT_THAT(e.log().debug.lines(), IsEmpty());
    }
    // Stops 0.25 s short of the delay, so the panel must still be hidden here and appear only with
    // the next step.
    e.step(0.75f);
    EXPECT_FALSE(s.complete_panel->shown());
    e.step(0.25f);
    EXPECT_EQ(s.complete_panel->shown(), row.fires);
    EXPECT_EQ(wins(e), row.fires ? 1 : 0);
    if (row.fires) {
      EXPECT_EQ(script.temp.get(), s.win);
    }
  }
}

TEST_F(FinishTest, GameEndWinsOnceWhenTheVehicleComesBack) {
  LevelScene s = test::build_level(engine);
  GameObject& end = engine.create_object("GameEnd");
  Collider& box = end.add<Collider>();
  box.trigger = true;
  box.size = Vec3(4.0f);
  engine.add_script<GameEnd>(end);
  GameObject& car = vehicle(engine, "Vehicle");
  engine.step(0.25f);
  // The vehicle drives in and out twice. The first visit switches the box off, so the second
  // raises no contact and the line and the win each stay at one.
  for (int pass = 0; pass < 2; ++pass) {
    car.set_position({0.0f, 0.0f, 0.0f});
    engine.step(0.25f);
    car.set_position({50.0f, 0.0f, 0.0f});
    engine.step(0.25f);
  }
  engine.advance(2.0, 0.25f);
  EXPECT_EQ(test::count_lines(engine.log().debug, "lag gya"), 1);
  EXPECT_EQ(wins(engine), 1);
  EXPECT_TRUE(s.complete_panel->shown());
}

TEST(FinishWithoutController, IsOneFaultLineAndTheGameGoesOn) {
  // op is the scheduled operation that meets the fault, so the expected error names it and not the
  // contact handler.
  struct Row {
    const char* name;
    const char* trigger_class;
    const char* op;
    Controller controller;  // kNone: no object tagged "Win" at all
  };
  const Row rows[] = {
      {"LevelComplete, no Win", "LevelComplete", "completecall", Controller::kNone},
      {"LevelComplete1, no Win", "LevelComplete1", "completecall", Controller::kNone},
      {"GameEnd, no Win", "GameEnd", "end", Controller::kNone},
      {"LevelComplete, snow controller", "LevelComplete", "completecall", Controller::kSnow},
      {"LevelComplete1, first-set controller", "LevelComplete1", "completecall", Controller::kFirstSet},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Engine e(test::play_options());
    std::optional<LevelScene> s;
    // Stays empty for kNone, where no level is built at all. In the last two rows a level exists
    // but holds the controller that the trigger does not work with.
    if (row.controller != Controller::kNone) s = test::build_level(e, {.controller = row.controller});
    GameObject& trigger = e.create_object("Finish");
    trigger.add<Collider>().trigger = true;
    // The rows give the class as text, so the script is looked up in the registry and attached
    // without a template argument.
    e.add_part(trigger, *Registry::global().find(std::string_view(row.trigger_class)));
    GameObject& car = vehicle(e, std::string_view(row.trigger_class) == "GameEnd" ? "Vehicle" : "Pass");
    e.step(0.25f);

    e.inject_contact(trigger, car);
    e.advance(2.0, 0.25f);

    // Exactly one line is expected, naming class and operation, for example "script fault in
    // LevelComplete.completecall", and no win is counted.
    ASSERT_EQ(e.log().error.lines().size(), 1u);
    EXPECT_THAT(e.log().error.lines()[0],
                HasSubstr(std::string("script fault in ") + row.trigger_class + "." + row.op));
    if (s) {
      EXPECT_FALSE(s->complete_panel->shown());
    }
    EXPECT_EQ(wins(e), 0);
  }
}

}  // namespace
}  // namespace convoy
