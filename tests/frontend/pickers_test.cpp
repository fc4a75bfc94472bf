/*
 * Tests the choosers for cars, characters and environment, and the two scripts that turn an object
 * on show. Each test wires a script to plain objects, takes a step so that its entry code runs,
 * then calls operations by name. Results are read from the shown flags, the store, the click
 * sound's play count and the debug log. The choosers keep a position between fixed ends, and a
 * press beyond an end must change nothing.
 */
#include "frontend/pickers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/frontend/frontend_fixture.h"

namespace convoy {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct Picker {
  CarHandler* picker = nullptr;
  std::vector<GameObject*> cars;
  GameObject *left, *right;
};

// Sets the scene up as it looks at position 0: the first car shown, the left button hidden and the
// right one shown.
Picker build_picker(Engine& e) {
  Picker p;
  p.picker = &e.add_script<CarHandler>(e.create_object("Picker"));
  p.cars = test::row(e, "Car", 5, false);
  p.cars[0]->set_active(true);
  p.left = &e.create_object("Left", {}, false);
  p.right = &e.create_object("Right");
  p.picker->Cars = test::refs(p.cars);
  p.picker->leftbtn = p.left;
  p.picker->rightbtn = p.right;
  return p;
}

TEST(CarHandler, StepsThroughFiveVehiclesWritingEachPosition) {
  Engine e(test::front_end_options());
  // A value other than 0 is stored first, so that reading 0 after the step proves the entry code
  // wrote it.
  e.store().set_int("PlayerSelect", 3);
  Picker p = build_picker(e);
  e.step(0.0f);
  EXPECT_EQ(e.store().get_int("PlayerSelect"), 0) << "written on entry whatever it held";
  ASSERT_TRUE(test::run(e, *p.picker, "VehicleSelectionLeft"));
  EXPECT_THAT(e.log().debug.lines(), IsEmpty()) << "a step left at 0 does nothing";

  // Five cars give positions 0 to 4, so the fourth press reaches the end and the last two must do
  // nothing. The fault count at the end of the test confirms that they raise no fault either.
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(test::run(e, *p.picker, "VehicleSelectionRight"));
  EXPECT_EQ(p.picker->position(), 4);
  EXPECT_EQ(e.store().get_int("PlayerSelect"), 4);
  EXPECT_FALSE(p.right->shown());
  EXPECT_TRUE(p.left->shown());
  EXPECT_THAT(test::shown_flags(p.cars), ElementsAre(false, false, false, false, true));

  ASSERT_TRUE(test::run(e, *p.picker, "VehicleSelectionLeft"));
  // This compares the whole log, so it also shows that the entry and the steps to the right wrote
  // nothing.
  EXPECT_THAT(e.log().debug.lines(), ElementsAre("Current Car3"));
  EXPECT_EQ(e.store().get_int("PlayerSelect"), 3);
  EXPECT_TRUE(p.right->shown());
  EXPECT_THAT(test::shown_flags(p.cars), ElementsAre(false, false, false, true, false));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(test::run(e, *p.picker, "VehicleSelectionLeft"));
  EXPECT_FALSE(p.left->shown());
  EXPECT_EQ(e.fault_count(), 0u);
}

TEST(CarHandler, GoesOnToTheLevelScreenWithThePositionOrBackToTheMenu) {
  Engine e(test::front_end_options());
  Picker p = build_picker(e);
  e.step(0.0f);
  ASSERT_TRUE(test::run(e, *p.picker, "VehicleSelectionRight"));
  ASSERT_TRUE(test::run(e, *p.picker, "VehicleSelectionRight"));
  ASSERT_TRUE(test::run(e, *p.picker, "LevelSelection"));
  // The choice is handed over in a class value, not in the "Car" key, which is the one the vehicle
  // shops store to.
  EXPECT_EQ(e.class_values<CarHandler>().currentCar, 2);
  EXPECT_EQ(e.log().debug.lines().back(), "Selected Car2");
  EXPECT_EQ(e.store().get_int("Car"), 0) << "the picker's choice never reaches a level";
  // The requested scene is in place after this step. The class value is checked again because it
  // has to outlive the scene change.
  e.step(0.0f);
  EXPECT_EQ(e.scene_name(), "LevelSelection");
  EXPECT_EQ(e.class_values<CarHandler>().currentCar, 2);
}

struct Characters {
  Character_Sel* sel = nullptr;
  std::vector<GameObject*> chars;
  GameObject *left, *right, *showcase, *levels, *panel, *car_panel, *car;
  SoundSource* click = nullptr;
};

// Several objects start in the opposite state to the one expected after entry: the showcase is
// hidden and the left button is shown. The first step has to put both right for the test to pass.
Characters build_characters(Engine& e) {
  Characters c;
  c.sel = &e.add_script<Character_Sel>(e.create_object("Characters"));
  c.showcase = &e.create_object("Showcase", {}, false);
  c.chars = {&e.create_object("Character0"), &e.create_object("Character1", {}, false)};
  for (GameObject* o : c.chars) o->set_parent(c.showcase);
  c.left = &e.create_object("Left");
  c.right = &e.create_object("Right");
  c.levels = &e.create_object("Levels", {}, false);
  c.panel = &e.create_object("CharacterPanel");
  c.car_panel = &e.create_object("CarPanel", {}, false);
  c.car = &e.create_object("CarShowcase", {}, false);
  c.click = &e.create_object("Click").add<SoundSource>();
  Character_Sel& s = *c.sel;
  s.Characters = test::refs(c.chars);
  s.Left = c.left;
  s.right = c.right;
  s.ChrObj = c.showcase;
  s.lvlSelectionPanel = c.levels;
  s.CharacterSlctPanel = c.panel;
  s.carSelectPanel = c.car_panel;
  s.CarObj = c.car;
  s.btnSound = c.click;
  return c;
}

TEST(Character_Sel, PicksBetweenTwoCharactersOnce) {
  Engine e(test::front_end_options());
  Characters c = build_characters(e);
  e.step(0.0f);
  EXPECT_FALSE(c.left->shown());
  EXPECT_TRUE(c.showcase->shown());
  // With the first character shown there is nothing to the left, so the press is ignored before
  // the click sound is played.
  ASSERT_TRUE(test::run(e, *c.sel, "Left_Button"));
  EXPECT_EQ(c.click->play_count, 0);
  ASSERT_TRUE(test::run(e, *c.sel, "Right_Button"));
  ASSERT_TRUE(test::run(e, *c.sel, "Right_Button"));
  EXPECT_EQ(c.click->play_count, 1) << "the second press does nothing, not even the sound";
  EXPECT_THAT(test::shown_flags(c.chars), ElementsAre(false, true));
  EXPECT_FALSE(c.right->shown());
  EXPECT_TRUE(c.left->shown());

  ASSERT_TRUE(test::run(e, *c.sel, "Select"));
  EXPECT_EQ(e.store().get_int("Character"), 1);
  EXPECT_TRUE(c.levels->shown());
  EXPECT_FALSE(c.panel->shown());
  EXPECT_FALSE(c.showcase->shown());

  // Going back shows the car panel together with the car's own showcase object, which is separate
  // from the panel.
  ASSERT_TRUE(test::run(e, *c.sel, "onClIckBack"));
  EXPECT_TRUE(c.car_panel->shown());
  EXPECT_TRUE(c.car->shown());
}

// Each character is tested by its own shown flag: both shown store 1, neither only sounds.
TEST(Character_Sel, SelectReadsEachCharactersOwnFlag) {
  struct Row {
    bool first, second;
    int stored;
    bool panel_moved;
  };
  for (const Row row : {Row{true, false, 0, true}, Row{true, true, 1, true}, Row{false, false, -1, false}}) {
    Engine e(test::front_end_options());
    // A key that was never set reads as 0, the same as choosing the first character. Starting from
    // -1 tells "stored 0" apart from "stored nothing".
    e.store().set_int("Character", -1);
    Characters c = build_characters(e);
    e.step(0.0f);
    // The flags are set after the entry step, so the entry code cannot change them before Select
    // reads them.
    c.chars[0]->set_active(row.first);
    c.chars[1]->set_active(row.second);
    ASSERT_TRUE(test::run(e, *c.sel, "Select"));
    EXPECT_EQ(e.store().get_int("Character"), row.stored);
    EXPECT_EQ(c.levels->shown(), row.panel_moved);
    EXPECT_EQ(c.click->play_count, 1);
  }
}

TEST(ModeManager, StoresTheEnvironmentAndReadsItBack) {
  Engine e(test::front_end_options());
  ModeManager& m = e.add_script<ModeManager>(e.create_object("Modes"));
  e.step(0.0f);
  // Snow goes first so that the final 0 has to overwrite a 1; in the other order a missing write
  // could not be told from a stored 0.
  ASSERT_TRUE(test::run(e, m, "SnowEnv"));
  ASSERT_TRUE(test::run(e, m, "SimpleEnv"));
  EXPECT_EQ(e.store().get_int("Env"), 0);
  EXPECT_THAT(e.log().debug.lines(), ElementsAre("Env selected = 1", "Env selected = 0"));
}

TEST(Turntables, SpinAboutTheirOwnAxisOnGameTime) {
  Engine e(test::front_end_options());
  GameObject& y = e.create_object("Y");
  GameObject& z = e.create_object("Z");
  e.add_script<CarRotation>(y).rotspeed = 30;
  e.add_script<CarRotation1>(z).rotspeed = -20;
  // A step of no length runs the entry code without turning anything, so the angles below come
  // from the four quarter seconds alone.
  e.step(0.0f);
  for (int i = 0; i < 4; ++i) e.step(0.25f);
  // One second of game time at 30 degrees per second gives 30. At -20 it gives -20, which reads
  // back as 340 because the angle is reported within one full turn.
  EXPECT_NEAR(y.local_euler_angles().y, 30.0f, 1e-3);
  EXPECT_NEAR(z.local_euler_angles().z, 340.0f, 1e-3);
  e.set_time_scale(0.0f);
  e.step(1.0f);
  EXPECT_NEAR(y.local_euler_angles().y, 30.0f, 1e-3) << "stopped while paused";
}

}  // namespace
}  // namespace convoy
