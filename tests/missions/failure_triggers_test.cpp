/*
 * Checks the triggers that end a level: the once-only zones, the armed ground, the head crash and
 * the fall. Tests build a level with a chosen controller, step once so that the scripts have
 * started, then send in tagged objects and advance game time past the trigger's delay. Results are
 * read mainly from the debug log, where failures and wins are counted by their lines, and from the
 * panels of the LevelScene. Because the delays run on game time, several tests stop the clock to
 * show that a pending call waits. The once-only zones and the ground also keep a count per class,
 * which all instances in one engine share.
 */
#include "missions/failure_triggers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/missions/mission_fixture.h"

namespace convoy {
namespace {

using test::Controller;
using test::LevelScene;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// What each once-only trigger does on its first matching entry, one second later.
struct OnceOnlyCase {
  // Selects the class in make_by_class and also becomes the test instance's name, so it must be
  // unique among the rows and made only of letters, digits or underscores.
  const char* cls;
  const char* tag;
  // The debug line written at the moment of entry, not the one the controller writes when the
  // level ends.
  const char* line;
  Controller controller;
  bool wins;
};

// Test parameters are values, not types, so the trigger class is picked from a string at run time
// and handed back as a Script&, which lets one test body serve all three classes.
class OnceOnly : public ::testing::TestWithParam<OnceOnlyCase> {
 protected:
  template <class T>
  static Script& make(Engine& e, const char* name) {
    return test::volume<T>(e, name);
  }
  // A name that is neither "Failed" nor "Failed1" falls through to Failed2, so a new row for
  // another class needs its own branch here.
  static Script& make_by_class(Engine& e, const std::string& cls, const char* name) {
    if (cls == "Failed") return make<Failed>(e, name);
    if (cls == "Failed1") return make<Failed1>(e, name);
    return make<Failed2>(e, name);
  }
};

TEST_P(OnceOnly, FirstMatchingEntryEndsTheLevelOneSecondLaterAndLaterEntriesDoNothing) {
  const OnceOnlyCase& c = GetParam();
  Engine e(test::play_options());
  LevelScene s = test::build_level(e, {.controller = c.controller});
  Script& a = make_by_class(e, c.cls, "ZoneA");
  Script& b = make_by_class(e, c.cls, "ZoneB");
  GameObject& item = test::tagged(e, c.tag);
  GameObject& vehicle = test::tagged(e, "Vehicle");
  e.step(0.25f);
  // Drops what the start of the level logged, so the emptiness and line checks below see only what
  // the contacts cause.
  e.log().debug.clear();

  e.inject_contact(a.game_object(), vehicle);  // never counts
  EXPECT_THAT(e.log().debug.lines(), IsEmpty());
  e.inject_contact(a.game_object(), item);
  EXPECT_THAT(e.log().debug.lines(), ElementsAre(c.line));
  e.inject_contact(b.game_object(), item);  // the class's count is shared: no second call
  e.inject_contact(a.game_object(), item);
  EXPECT_EQ(test::count_lines(e.log().debug, c.line), 1);

  // Uses up 0.75 s of the one-second delay. The three paused seconds add nothing, and the missing
  // 0.25 s passes only after the resume.
  e.step(0.75f);
  EXPECT_EQ(test::wins(e) + test::failures(e), 0);
  ASSERT_TRUE(s.call("LevelPaused"));  // game time stops: the call waits
  e.advance(3.0, 0.25f);
  EXPECT_EQ(test::wins(e) + test::failures(e), 0);
  ASSERT_TRUE(s.call("LevelResume"));
  e.advance(1.0, 0.25f);
  EXPECT_EQ(test::wins(e), c.wins ? 1 : 0);
  if (c.wins) {
    EXPECT_TRUE(s.complete_panel->shown());
  } else if (std::string(c.cls) == "Failed1") {
    EXPECT_TRUE(s.video_panel->shown());
  } else {
    EXPECT_EQ(test::failures(e), 1);
  }
  EXPECT_THAT(e.log().error.lines(), IsEmpty());
}

// Failed2 runs against the snow controller and the other two against the first-set one. The lambda
// names each instance after its class instead of its index.
INSTANTIATE_TEST_SUITE_P(
    Triggers, OnceOnly,
    ::testing::Values(OnceOnlyCase{"Failed", "Item", "Level Failed", Controller::kFirstSet, false},
                      OnceOnlyCase{"Failed2", "Item", "Level Failed", Controller::kSnow, false},
                      // Failed1 counts "Car" and wins: its scheduled call is LevelCOmpleteCall.
                      OnceOnlyCase{"Failed1", "Car", "Level pass", Controller::kFirstSet, true}),
    [](const auto& row) { return std::string(row.param.cls); });

TEST(OnceOnlyCounts, EachClassHasItsOwnCountAndAFirstActivationReArmsIt) {
  Engine e(test::play_options());
  LevelScene s = test::build_level(e);
  Failed& failed = test::volume<Failed>(e, "Failed");
  Failed2& failed2 = test::volume<Failed2>(e, "Failed2");
  // Created hidden, so its first activation, and the reset of the shared count that comes with it,
  // is put off until the test shows it.
  Failed& late = test::volume<Failed>(e, "LateFailed", Vec3(0.0f), false);
  GameObject& item = test::tagged(e, "Item");
  e.step(0.25f);
  e.log().debug.clear();

  e.inject_contact(failed.game_object(), item);
  e.inject_contact(failed2.game_object(), item);  // Failed2 counts apart from Failed
  EXPECT_EQ(e.class_values<Failed>().count, 1);
  EXPECT_EQ(e.class_values<Failed2>().count, 1);
  EXPECT_EQ(test::count_lines(e.log().debug, "Level Failed"), 2);

  // A Failed object first shown mid-level resets the shared count: one more entry fires again.
  late.game_object().set_active(true);
  // The reset is checked after a step, once the newly shown script has had its start.
  e.step(0.25f);
  EXPECT_EQ(e.class_values<Failed>().count, 0);
  // This zone has already fired. It fires again because the limit lies in the class's count, now
  // back at 0, and not in the object.
  e.inject_contact(failed.game_object(), item);
  EXPECT_EQ(test::count_lines(e.log().debug, "Level Failed"), 3);
  e.advance(2.0, 0.25f);
  // Failed2 reached the live GameHandler: the snow controller is absent here.
  EXPECT_EQ(test::failures(e), 3);
  EXPECT_TRUE(s.failed_panel->shown());
}

TEST(OnceOnlyCounts, WithNoLiveControllerTheCallIsOneFault) {
  Engine e(test::play_options());
  test::build_level(e, {.controller = Controller::kNone});
  Failed& failed = test::volume<Failed>(e, "Failed");
  GameObject& item = test::tagged(e, "Item");
  e.step(0.25f);
  e.inject_contact(failed.game_object(), item);
  // Two seconds is well past the one-second delay, so the scheduled call has run and found no
  // controller by the time the log is read.
  e.advance(2.0, 0.25f);
  EXPECT_THAT(e.log().error.lines(), ElementsAre(HasSubstr("no live level controller")));
}

// The bomb is left enabled, which means armed. The car stands at (3, 1, 2) turned by 90 degrees
// while the volume stays at the origin, so a blast placed with the ground's pose instead of the
// entrant's would be noticed.
class CrashBomb : public ::testing::Test {
 protected:
  CrashBomb() {
    s = test::build_level(engine);
    bomb = &test::volume<FailedCrashBomb>(engine, "Terrain");
    // Copies of this template carry the tag "Blast", which is how blasts() and find_with_tag
    // recognise them.
    bomb->blast = std::make_shared<test::TaggedTemplate>("Blast");
    car = &test::player_vehicle(engine);
    car->set_position({3.0f, 1.0f, 2.0f});
    car->set_euler_angles({0.0f, 90.0f, 0.0f});
    engine.step(0.25f);
  }
  std::size_t blasts() const { return engine.find_all_with_tag("Blast").size(); }
  Engine engine{test::play_options()};
  LevelScene s;
  FailedCrashBomb* bomb = nullptr;
  GameObject* car = nullptr;
};

TEST_F(CrashBomb, ArmedGroundFreezesSpawnsTheBlastAtTheEntrantAndFailsThreeSecondsLater) {
  engine.inject_contact(bomb->game_object(), *car);
  // The freeze happens within the contact itself; no step has run yet.
  EXPECT_TRUE(car->get<RigidBody>().kinematic);
  engine.step(0.25f);
  GameObject* blast = engine.find_with_tag("Blast");
  ASSERT_NE(blast, nullptr);
  EXPECT_NEAR(glm::distance(blast->position(), car->position()), 0.0f, 1e-4f);
  EXPECT_NEAR(blast->euler_angles().y, 90.0f, 1e-3f);
  // Together with the step above this makes 2.75 s, just short of the three-second delay; the next
  // half second takes it to 3.25 s.
  engine.advance(2.5, 0.25f);
  EXPECT_EQ(test::failures(engine), 0);
  engine.advance(0.5, 0.25f);
  EXPECT_EQ(test::failures(engine), 1);
  EXPECT_THAT(engine.log().error.lines(), IsEmpty());
}

TEST_F(CrashBomb, EveryPlayerEntryWhileArmedActsAgainAndADisarmedOneOnlyCounts) {
  engine.inject_contact(bomb->game_object(), *car);
  engine.step(0.5f);
  // The armed ground has no once-only limit: a second entry half a second later spawns its own
  // blast and schedules its own failure, hence two of each.
  engine.inject_contact(bomb->game_object(), *car);
  engine.step(0.25f);
  EXPECT_EQ(blasts(), 2u);
  engine.advance(4.0, 0.25f);
  EXPECT_EQ(test::failures(engine), 2);

  bomb->set_enabled(false);
  // Released by hand, because the armed entries froze the car. Only then can the check below show
  // that a disarmed entry does not freeze it again.
  car->get<RigidBody>().kinematic = false;
  GameObject& other = test::tagged(engine, "Vehicle");
  engine.inject_contact(bomb->game_object(), other);  // not "Player": not even counted
  EXPECT_EQ(engine.class_values<FailedCrashBomb>().count, 2);
  // The count goes from 2 to 3 even while disarmed. The four seconds that follow exceed the delay,
  // so a failure scheduled by mistake would show up.
  engine.inject_contact(bomb->game_object(), *car);
  EXPECT_EQ(engine.class_values<FailedCrashBomb>().count, 3);
  engine.advance(4.0, 0.25f);
  EXPECT_FALSE(car->get<RigidBody>().kinematic);
  EXPECT_EQ(blasts(), 2u);
  EXPECT_EQ(test::failures(engine), 2);
}

TEST_F(CrashBomb, ArmedGroundFailsTheLevelEvenWithoutABlastOrAFreezableVehicle) {
  bomb->blast = nullptr;
  // Takes the tag from the car so that the walker, which has no rigid body to freeze, is the only
  // "Player" in the level.
  car->set_tag("Untagged");
  GameObject& walker = test::tagged(engine, "Player", "Walker");  // no rigid body
  engine.step(0.25f);
  engine.inject_contact(bomb->game_object(), walker);
  engine.advance(3.0, 0.25f);
  EXPECT_EQ(test::failures(engine), 1);
  // One line for the missing blast and one for the missing rigid body; neither keeps the failure
  // from being scheduled.
  EXPECT_EQ(engine.log().error.lines().size(), 2u);
}

TEST(HeadCrash, EveryUltiEntryOffersTheVideoOneSecondLater) {
  Engine e(test::play_options());
  LevelScene s = test::build_level(e);
  FailedHeadCrash& head = test::volume<FailedHeadCrash>(e, "Roof");
  GameObject& ulti = test::tagged(e, "Ulti");
  // Differs from "Ulti" only in case, to show that the tag must match exactly.
  GameObject& other = test::tagged(e, "ulti");
  e.step(0.25f);
  e.log().debug.clear();
  e.inject_contact(head.game_object(), other);
  EXPECT_THAT(e.log().debug.lines(), IsEmpty());
  e.inject_contact(head.game_object(), ulti);
  // The second entry comes 0.5 s after the first, so the offers are due at 1.0 s and 1.5 s. The
  // first one stops time, which leaves the second with half a second still to wait.
  e.step(0.5f);
  e.inject_contact(head.game_object(), ulti);
  EXPECT_EQ(test::count_lines(e.log().debug, "Level Failed by Head Crash"), 2);
  e.step(0.5f);
  EXPECT_TRUE(s.video_panel->shown());
  EXPECT_EQ(e.time_scale(), 0.0f);
  ASSERT_TRUE(s.call("SkipNOAddVideo"));
  EXPECT_EQ(test::failures(e), 1);
  e.advance(5.0, 0.25f);  // the second offer waits while time stands still
  EXPECT_FALSE(s.video_panel->shown());
  ASSERT_TRUE(s.call("LevelResume"));
  // The remaining half second now passes, and the second offer opens the panel that the skip had
  // closed.
  e.advance(0.5, 0.25f);
  EXPECT_TRUE(s.video_panel->shown());
}

TEST(Fall, OnlyFinishGroundShowsTheLoseObjectWhichFailsOnceThroughTheTimer) {
  Engine e(test::play_options());
  LevelScene s = test::build_level(e);
  GameObject& car = test::player_vehicle(e);
  fallingDown& fall = e.add_script<fallingDown>(car);
  GameObject& lose_object = test::hidden_object(e, "Lose");
  lose& loser = e.add_script<lose>(lose_object);
  fall.lose = &lose_object;
  GameObject& road = test::tagged(e, "Terrain");
  GameObject& pit = test::tagged(e, "Finish");
  e.step(0.25f);

  e.inject_contact(car, road);
  e.step(0.25f);
  EXPECT_FALSE(lose_object.shown());
  e.inject_contact(car, pit);
  EXPECT_TRUE(lose_object.shown());
  // The lose script sits on an object that was hidden until now, so it needs this step to start
  // and fail the level.
  e.step(0.25f);
  EXPECT_EQ(test::failures(e), 1);
  EXPECT_EQ(loser.temp.get(), s.win);
  // Hiding and showing the object again must not fail the level twice: the script acts on its
  // first activation only.
  lose_object.set_active(false);
  lose_object.set_active(true);
  e.step(0.25f);
  EXPECT_EQ(test::failures(e), 1);
}

TEST(Fall, LoseWithoutATimerOnWinIsOneFaultAndStillFailsTheLevel) {
  for (const bool win_object : {false, true}) {
    SCOPED_TRACE(win_object);
    Engine e(test::play_options());
    LevelScene s = test::build_level(e);
    // Either value takes the "Win" tag away from the level's own object. In the second pass
    // BareWin then carries the tag but has no timer script, which leads to the other error text.
    s.win->set_tag(win_object ? "Untagged" : "Gone");
    if (win_object) e.create_object("BareWin", "Win");
    GameObject& lose_object = e.create_object("Lose");
    e.add_script<lose>(lose_object);
    e.step(0.25f);
    EXPECT_EQ(test::failures(e), 1);
    ASSERT_EQ(e.log().error.lines().size(), 1u);
    EXPECT_THAT(e.log().error.lines()[0],
                HasSubstr(win_object ? "has no TimeRequiredScript" : "no shown object is tagged \"Win\""));
  }
}

}  // namespace
}  // namespace convoy
