/*
 * Checks the scripted moments of three levels: a boarding cut-scene, a jeep that appears after a
 * delay, and a bomb timer shown until it is called off. Nothing here needs a contact. The scripts
 * begin with the first step and then wait on game time, so the tests place their checks just
 * before and just after each deadline. Setting the time scale to 0 shows that a pause holds the
 * sequences.
 */
#include "missions/level_events.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/missions/mission_fixture.h"

namespace convoy {
namespace {

using ::testing::IsEmpty;

struct Boarding {
  Lvl3Setting* setting = nullptr;
  GameObject *cam = nullptr, *old_load = nullptr, *new_load = nullptr, *car = nullptr;
};

// Camera and both loads start hidden, so whatever is shown later is the script's doing.
Boarding boarding(Engine& e) {
  Boarding b;
  b.car = &test::player_vehicle(e);
  b.setting = &e.add_script<Lvl3Setting>(e.create_object("Level3Setting"));
  b.cam = &test::hidden_object(e, "CutCam");
  b.old_load = &test::hidden_object(e, "OldFoji");
  b.new_load = &test::hidden_object(e, "NewFoji");
  b.setting->cut_Cam = b.cam;
  b.setting->oldFoji = b.old_load;
  b.setting->NewFoji = b.new_load;
  return b;
}

TEST(Boarding, FreezesThreeSecondsPlaysSevenAndReleasesWhateverIsThePlayerThen) {
  Engine e(test::play_options());
  Boarding b = boarding(e);
  e.step(0.25f);
  EXPECT_EQ(e.class_values<Lvl3Setting>().instance.get(), b.setting);
  EXPECT_TRUE(b.car->get<RigidBody>().kinematic);
  // The camera is due after three seconds and plays for seven. The checks at 2.9 and 3.3, then 9.9
  // and 10.3, enclose both ends with room for the length of a frame.
  test::step_until(e, 2.9);
  EXPECT_FALSE(b.cam->shown());
  test::step_until(e, 3.3);
  EXPECT_TRUE(b.cam->shown());
  EXPECT_TRUE(b.old_load->shown());
  EXPECT_FALSE(b.new_load->shown());

  // A pause holds the cut-scene.
  e.set_time_scale(0.0f);
  e.advance(30.0, 0.25f);
  EXPECT_TRUE(b.cam->shown());
  e.set_time_scale(1.0f);

  // Another object is the player by the end: it is the one released.
  b.car->set_tag("Untagged");
  GameObject& other = test::player_vehicle(e, "Other");
  // Frozen by hand, since the script froze only the first car. Otherwise the release of this one
  // could not be seen.
  other.get<RigidBody>().kinematic = true;
  test::step_until(e, 9.9);
  EXPECT_TRUE(b.cam->shown());
  test::step_until(e, 10.3);
  EXPECT_FALSE(b.cam->shown());
  EXPECT_FALSE(b.old_load->shown());
  EXPECT_TRUE(b.new_load->shown());
  EXPECT_FALSE(other.get<RigidBody>().kinematic);
  // The player is looked up again at the end, so the car that lost the tag stays frozen.
  EXPECT_TRUE(b.car->get<RigidBody>().kinematic);
  EXPECT_EQ(e.live_routines(), 0u);

  b.setting->Foji_Unload();
  e.advance(5.0, 0.25f);
  EXPECT_FALSE(b.new_load->shown());
  EXPECT_THAT(e.log().error.lines(), IsEmpty());
}

TEST(Boarding, AnUnloadDuringTheCutSceneIsUndoneByItsEnd) {
  Engine e(test::play_options());
  Boarding b = boarding(e);
  test::step_until(e, 5.0);
  // Second 5 lies inside the cut-scene, so the unload hides a load that is not out yet, and the
  // end at about ten seconds shows it all the same.
  b.setting->Foji_Unload();
  test::step_until(e, 10.5);
  EXPECT_TRUE(b.new_load->shown());
}

TEST(JeepAndBomb, TheJeepComesAfterThreeAndAHalfSecondsOfGameTimeAndTheBombTimerUntilTheDrop) {
  Engine e(test::play_options());
  Lvl_4Setting& jeep_setting = e.add_script<Lvl_4Setting>(e.create_object("Level4Setting"));
  GameObject& jeep = test::hidden_object(e, "AiJeep");
  jeep_setting.AiJeep = &jeep;
  Lvl_5Setting& bomb_setting = e.add_script<Lvl_5Setting>(e.create_object("Level5Setting"));
  GameObject& timer = test::hidden_object(e, "BombTimer");
  bomb_setting.BombTimer = &timer;
  e.step(0.25f);
  EXPECT_TRUE(timer.shown());
  EXPECT_EQ(e.class_values<Lvl_5Setting>().instance.get(), &bomb_setting);
  // The ten stopped seconds are far longer than the jeep's delay, so a wait on real time would
  // already have shown it.
  e.set_time_scale(0.0f);
  e.advance(10.0, 0.25f);
  EXPECT_FALSE(jeep.shown());
  e.set_time_scale(1.0f);
  test::step_until(e, 3.5);
  EXPECT_FALSE(jeep.shown());
  e.step(0.25f);
  EXPECT_TRUE(jeep.shown());
  bomb_setting.Call_Bomb_off();
  e.advance(5.0, 0.25f);
  EXPECT_FALSE(timer.shown());
}

}  // namespace
}  // namespace convoy
