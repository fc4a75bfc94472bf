/*
 * Drives checkpoint chains, the stored score, the arming of the ground, a timed sound and a
 * collected-number label through an engine, then reads back visibility, label texts, log lines and
 * per-class values. Contacts are injected rather than produced by movement, so the order of events
 * is exactly the order of the calls. chain() builds the linked checkpoints for the chain and score
 * tests, while the Arming fixture wires several triggers to one shared FailedCrashBomb. Each test
 * steps the engine once after building its objects, so that the scripts have started before a
 * contact or a direct call reaches them.
 */
#include "missions/checkpoints.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>

#include "missions/failure_triggers.h"
#include "tests/missions/mission_fixture.h"

namespace convoy {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

// score and count stay null when chain() is called with with_score false. The pointers refer to
// objects held by the engine, so a scene builder has to refill the struct on each load.
struct Chain {
  std::array<CheCkPoints*, 3> points{};
  GameObject* goal = nullptr;
  ScoreManager* score = nullptr;
  Text* count = nullptr;
};

// Three checkpoints, each the Next of the one before, the first shown; the third leads to a goal.
Chain chain(Engine& e, bool with_score = true) {
  Chain c;
  c.goal = &test::hidden_object(e, "Goal");
  // Runs from last to first because Next needs the following object to exist already: i = 2 links
  // to the goal, i = 1 to points[2], i = 0 to points[1]. Only i == 0 is created shown.
  for (int i = 2; i >= 0; --i) {
    c.points[i] = &test::volume<CheCkPoints>(e, "Point" + std::to_string(i), Vec3(0.0f), i == 0);
    c.points[i]->Next = i == 2 ? c.goal : &c.points[i + 1]->game_object();
  }
  if (with_score) {
    GameObject& hud = e.create_object("Hud");
    c.score = &e.add_script<ScoreManager>(hud);
    c.score->ScoreText = &test::label(e, "ScoreText");
    c.count = &test::label(e, "CountText");
    c.score->countTxt = c.count;
  }
  return c;
}

// The goal is not part of the sum, so the result falls to 0 once the third checkpoint is passed,
// although the goal is shown by then.
int shown_points(const Chain& c) {
  int n = 0;
  for (const CheCkPoints* p : c.points) n += p->game_object().shown() ? 1 : 0;
  return n;
}

TEST(CheckpointChain, ShowsOneTargetAtATimeAndCountsOnAcrossReplays) {
  Chain c;
  GameObject *car = nullptr, *player = nullptr;
  auto scenes = std::make_shared<test::TestScenes>();
  // The builder runs again on each load_scene and overwrites the captured locals, so c, car and
  // player refer to the objects of the play in progress.
  scenes->add("Level", [&](Engine& e) {
    c = chain(e);
    car = &test::tagged(e, "Pass");
    player = &test::tagged(e, "Player");
  });
  Engine e(test::play_options(scenes));
  for (int play = 0; play < 2; ++play) {
    SCOPED_TRACE(play);
    e.load_scene("Level");
    e.step(0.25f);
    EXPECT_EQ(shown_points(c), 1);
    e.inject_contact(c.points[0]->game_object(), *player);  // not "Pass": nothing
    EXPECT_TRUE(c.points[0]->game_object().shown());
    for (int i = 0; i < 3; ++i) {
      e.inject_contact(c.points[i]->game_object(), *car);
      // The count belongs to the class and survives the reload: the first play shows 1, 2, 3 and
      // the second 4, 5, 6.
      EXPECT_EQ(c.count->text, std::to_string(3 * play + i + 1));
      EXPECT_FALSE(c.points[i]->game_object().shown());
      // Passing point 0 or 1 reveals its successor, so one point remains shown; passing point 2
      // reveals the goal instead, so none does.
      EXPECT_EQ(shown_points(c), i < 2 ? 1 : 0);
    }
    EXPECT_TRUE(c.goal->shown());
  }
}

TEST(CheckpointChain, CounterZeroResetsAndLogsAndAMissingScoreManagerStallsNothing) {
  Engine e(test::play_options());
  Chain c = chain(e, false);
  GameObject& car = test::tagged(e, "Pass");
  e.step(0.25f);
  e.inject_contact(c.points[0]->game_object(), car);
  EXPECT_TRUE(c.points[1]->game_object().shown());
  EXPECT_FALSE(c.points[0]->game_object().shown());
  // The missing ScoreManager costs one error line, but the hand-over to the next point and the
  // class's Counter still go through.
  ASSERT_EQ(e.log().error.lines().size(), 1u);
  EXPECT_THAT(e.log().error.lines()[0], HasSubstr("no live ScoreManager"));
  EXPECT_EQ(e.class_values<CheCkPoints>().Counter, 1);
  // Runs the operation by its registered name instead of calling the method directly, so the test
  // also depends on CounterZero being registered under that spelling.
  e.invoke(*c.points[1], *c.points[1]->class_info().find_op("CounterZero"));
  EXPECT_EQ(e.class_values<CheCkPoints>().Counter, 0);
  EXPECT_EQ(e.log().debug.lines().back(), "Counter val 0");
}

TEST(Score, ShowsTheStoredScoreAndAddsTwoHundredPerUpdateSaturating) {
  Chain c;
  auto scenes = std::make_shared<test::TestScenes>();
  scenes->add("Level", [&](Engine& e) { c = chain(e); });
  Engine e(test::play_options(scenes));
  e.load_scene("Level");
  e.step(0.25f);
  EXPECT_EQ(c.score->ScoreText->text, "0");
  // Two updates of 200 on an empty store give 0 + 200 + 200 = 400, both in the label and under the
  // "Score" key.
  c.score->ScoreUpdate();
  c.score->ScoreUpdate();
  EXPECT_EQ(c.score->ScoreText->text, "400");
  EXPECT_EQ(e.store().get_int("Score"), 400);
  e.load_scene("Level");  // the next level shows what the last one stored
  e.step(0.25f);
  EXPECT_EQ(c.score->ScoreText->text, "400");

  // Starting 100 below the maximum makes a plain addition of 200 overflow, so the expected result
  // is INT32_MAX itself.
  e.store().set_int("Score", INT32_MAX - 100);
  e.load_scene("Level");
  e.step(0.25f);
  EXPECT_EQ(c.score->ScoreText->text, std::to_string(INT32_MAX - 100));
  c.score->ScoreUpdate();
  EXPECT_EQ(e.store().get_int("Score"), INT32_MAX);
}

// The ground's arming is its FailedCrashBomb's enabled flag, whoever set it last.
class Arming : public ::testing::Test {
 protected:
  // The ground starts disarmed, and the fields are wired before the closing step so that the
  // scripts find them set on their first frame. Only disarm has a Next to reveal.
  Arming() {
    test::build_level(e);
    ground = &test::volume<FailedCrashBomb>(e, "Ground");
    ground->game_object().set_tag("Terrain");
    ground->set_enabled(false);
    next = &test::hidden_object(e, "Next");
    disarm = &test::volume<Check>(e, "Disarm");
    disarm->Scripttt = &ground->game_object();
    disarm->Next = next;
    arm = &test::volume<Check1>(e, "Arm");
    arm->Scripttt = &ground->game_object();
    switches = &test::volume<ScriptCOntroller>(e, "Switches");
    player = &test::player_vehicle(e);
    pass = &test::tagged(e, "Pass");
    on = &test::tagged(e, "On");
    off = &test::tagged(e, "Off");
    e.step(0.25f);
  }
  Engine e{test::play_options()};
  FailedCrashBomb* ground = nullptr;
  GameObject* next = nullptr;
  Check* disarm = nullptr;
  Check1* arm = nullptr;
  ScriptCOntroller* switches = nullptr;
  GameObject *player = nullptr, *pass = nullptr, *on = nullptr, *off = nullptr;
};

// Arming comes first because the ground starts disabled. With disarm first, its check on the flag
// would pass even if the trigger did nothing.
TEST_F(Arming, ChecksActOnlyOnThePlayerAndHideThemselves) {
  e.inject_contact(arm->game_object(), *pass);
  EXPECT_FALSE(ground->enabled());
  EXPECT_TRUE(arm->game_object().shown());
  e.inject_contact(arm->game_object(), *player);
  EXPECT_TRUE(ground->enabled());
  EXPECT_FALSE(arm->game_object().shown());
  e.inject_contact(disarm->game_object(), *player);
  EXPECT_FALSE(ground->enabled());
  EXPECT_TRUE(next->shown());
  EXPECT_FALSE(disarm->game_object().shown());
}

TEST_F(Arming, TheSwitchesFollowTheLastEntry) {
  struct Row {
    std::vector<GameObject*> entries;
    bool armed;
  };
  for (const Row& row : {Row{{off, on}, true}, Row{{on, off}, false}, Row{{on, pass}, true}}) {
    // Each row starts from the opposite of its expected state, so the entries must really change
    // the flag. In the last row "Pass" comes after "On" and must leave the ground armed.
    ground->set_enabled(!row.armed);
    for (GameObject* o : row.entries) e.inject_contact(switches->game_object(), *o);
    EXPECT_EQ(ground->enabled(), row.armed);
  }
  // The counts add up over the three rows, which share one engine: "Off" enters in two of them and
  // "On" in all three, while "Pass" is not counted.
  EXPECT_EQ(e.class_values<ScriptCOntroller>().countOf, 2);
  EXPECT_EQ(e.class_values<ScriptCOntroller>().counton, 3);
  EXPECT_THAT(e.log().error.lines(), IsEmpty());
}

TEST(CheckpointSound, EachEntryShowsTheSoundAndHidesItTwoSecondsLater) {
  Engine e(test::play_options());
  CheckPointSound& s = test::volume<CheckPointSound>(e, "Gate");
  GameObject& sound = test::hidden_object(e, "Ding");
  s.Sound = &sound;
  GameObject& point = test::tagged(e, "CheckPoint");
  e.step(0.25f);
  e.inject_contact(s.game_object(), point);
  EXPECT_TRUE(sound.shown());
  // The second entry comes one second into the first one's two. It does not extend the wait: the
  // sound goes off two seconds after the first entry, not three, and the second hide then finds it
  // already hidden.
  e.advance(1.0, 0.25f);
  e.inject_contact(s.game_object(), point);
  e.advance(1.0, 0.25f);
  EXPECT_FALSE(sound.shown());  // the first entry's SoundOff
  e.advance(1.0, 0.25f);
  EXPECT_FALSE(sound.shown());
}

TEST(Audience, CollectionShowsTheNumberFromTheScene) {
  Engine e(test::play_options());
  audience& a = e.add_script<audience>(e.create_object("Crowd"));
  a.CollectTxt = &test::label(e, "Collected");
  // Set on the instance before the first step, as a scene would do it, so the label must show this
  // value and not a default.
  a.Collect = 17;
  e.step(0.25f);
  EXPECT_EQ(e.class_values<audience>().instance.get(), &a);
  a.Collection();
  EXPECT_EQ(a.CollectTxt->text, "17");
}

}  // namespace
}  // namespace convoy
