/*
 * Checks policemen who idle, chase or attack by their distance to the player, are run over and
 * removed, and the player's health that their hits wear down. policeman() assembles one with its
 * animator, gun, shot and sounds, and the fixture adds a level, a kill label and a vehicle at the
 * origin for him to look for. Movement is per frame, while removal, shot hiding and failure wait
 * on game time, so tests choose between single steps and longer advances. The hit count and the
 * kill counter belong to the class and are shared by every policeman in one engine.
 */
#include "missions/police.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/missions/mission_fixture.h"

namespace convoy {
namespace {

using test::LevelScene;
using ::testing::IsEmpty;

struct Policeman {
  Chase* chase = nullptr;
  Animator* anim = nullptr;
  GameObject *shot = nullptr, *flash = nullptr, *death = nullptr;
  SoundSource* gun = nullptr;
  GameObject& object() const { return chase->game_object(); }
};

Policeman policeman(Engine& e, Text& kills, Vec3 at, const char* name = "Police") {
  Policeman p;
  GameObject& o = e.create_object(name, "Police");
  o.set_position(at);
  p.anim = &o.add<Animator>();
  p.gun = &o.add<SoundSource>();
  // Off at first and set to play when shown, so the gun is heard once something enables it, and
  // playing then tells whether he is attacking.
  p.gun->enabled = false;
  p.gun->play_on_show = true;
  p.chase = &e.add_script<Chase>(o);
  // Created shown, unlike the death sound, so for a policeman who is not attacking the script
  // itself has to hide it.
  p.shot = &e.create_object(std::string(name) + "Shot", "Shoot");
  p.shot->add<Collider>().trigger = true;
  p.flash = &e.create_object(std::string(name) + "Flash");
  p.death = &test::hidden_object(e, std::string(name) + "Death");
  p.chase->anim = p.anim;
  p.chase->shoot = p.shot;
  p.chase->Flash = p.flash;
  p.chase->DeathSOund = p.death;
  p.chase->killcountText = &kills;
  return p;
}

class Police : public ::testing::Test {
 protected:
  Police() {
    s = test::build_level(engine);
    // Has no collider, so the physics raises no contacts of its own and a policeman is hit only
    // when a test injects it.
    car = &engine.create_object("Vehicle", "Player");
    car->add<RigidBody>();
    kills = &test::label(engine, "Kills", "0");
  }
  void start() { engine.step(1.0f / 60.0f); }
  void frame() { engine.step(1.0f / 60.0f); }
  static bool flag(const Policeman& p, const char* name) { return p.anim->get_bool(name); }
  Engine engine{test::play_options()};
  LevelScene s;
  GameObject* car = nullptr;
  Text* kills = nullptr;
};

TEST_F(Police, IdlesAtTwentyFiveChasesJustUnderAndAttacksAtSeven) {
  struct Row {
    float distance;
    bool idle, walking, attacking;
    bool moved;
  };
  // The distances sit on both sides of each limit: 25 still idles and 24.99 walks, while 7.01
  // still walks and 7 attacks, without moving.
  const Row rows[] = {{25.0f, true, false, false, false},
                      {24.99f, false, true, false, true},
                      {7.01f, false, true, false, true},
                      {7.0f, false, false, true, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.distance);
    Engine e(test::play_options());
    GameObject& player = e.create_object("Vehicle", "Player");
    Text& k = test::label(e, "Kills");
    Policeman p = policeman(e, k, {row.distance, 0.0f, 0.0f});
    const Vec3 before = p.object().position();
    e.step(1.0f / 60.0f);  // the first activation, then the first frame
    EXPECT_EQ(flag(p, "isIdle"), row.idle);
    EXPECT_EQ(flag(p, "isWalking"), row.walking);
    EXPECT_EQ(flag(p, "isAttacking"), row.attacking);
    // Half of the 0.1 step is the threshold, which separates a real step from rounding.
    EXPECT_EQ(glm::distance(before, p.object().position()) > 0.05f, row.moved);
    if (row.moved) {
      // A step of 0.1 along its own forward axis, after turning a tenth of the way towards the player.
      EXPECT_NEAR(glm::distance(before, p.object().position()), 0.1f, 1e-4f);
    }
    EXPECT_EQ(p.shot->shown(), row.attacking);
    EXPECT_EQ(p.gun->playing, row.attacking);
    (void)player;
  }
}

TEST_F(Police, StepsAndTurnsPerFrameWhateverTheFrameTime) {
  // Behind the player, facing it: it walks straight on.
  Policeman p = policeman(engine, *kills, {0.0f, 0.0f, -20.0f});
  start();
  const Vec3 a = p.object().position();
  // A frame of half a second and one of no time at all must both move him by the same 0.1.
  engine.step(0.5f);
  const Vec3 b = p.object().position();
  engine.step(0.0f);  // paused frames still walk
  const Vec3 c = p.object().position();
  EXPECT_NEAR(glm::distance(a, b), 0.1f, 1e-4f);
  EXPECT_NEAR(glm::distance(b, c), 0.1f, 1e-4f);
  EXPECT_GT(c.z, a.z);  // towards the player at the origin
}

TEST_F(Police, OnlyTheHitThatRaisesTheSharedCountToOnePaysAndEveryPolicemanStandsStill) {
  // At 20 units both are inside the chase range and outside the attack range, so they would walk
  // if nothing held them still.
  Policeman first = policeman(engine, *kills, {0.0f, 0.0f, 20.0f}, "First");
  Policeman second = policeman(engine, *kills, {0.0f, 0.0f, -20.0f}, "Second");
  GameObject& stranger = test::tagged(engine, "Pass");
  start();
  engine.inject_contact(first.object(), stranger);
  EXPECT_EQ(engine.class_values<Chase>().count, 0);

  engine.inject_contact(first.object(), *car);
  EXPECT_EQ(engine.class_values<Chase>().count, 1);
  EXPECT_FALSE(first.shot->get<Collider>().enabled);
  EXPECT_EQ(engine.store().get_int("Coincount"), 50);
  // While the shared count is above 0 no policeman moves, not even the one who has not been hit.
  const Vec3 still = second.object().position();
  engine.advance(1.0);
  engine.inject_contact(second.object(), *car);  // count 2: no reward
  EXPECT_EQ(engine.store().get_int("Coincount"), 50);
  EXPECT_EQ(second.object().position(), still);
  EXPECT_TRUE(flag(first, "isDeath"));
  EXPECT_FALSE(flag(first, "isIdle") || flag(first, "isWalking") || flag(first, "isAttacking"));
  EXPECT_TRUE(first.death->shown());

  // The first removal clears the count: the second, still dying, moves again until its own removal.
  const ObjectId first_id = first.object().id();
  // 3.1 s after the first hit but only 2.1 s after the second, so just the first body has been
  // removed. One more second takes the second past its three.
  engine.advance(2.1);
  EXPECT_EQ(engine.get(first_id), nullptr);
  EXPECT_EQ(kills->text, "1");
  EXPECT_NE(second.object().position(), still);
  engine.advance(1.0);
  EXPECT_EQ(kills->text, "2");
  EXPECT_EQ(engine.class_values<Chase>().counter, 2);
  EXPECT_THAT(engine.log().error.lines(), IsEmpty());
}

TEST_F(Police, ASecondHitBeforeRemovalRunsNothingAfterTheBodyIsGone) {
  Policeman p = policeman(engine, *kills, {0.0f, 0.0f, 20.0f});
  start();
  engine.inject_contact(p.object(), *car);
  engine.advance(2.0);
  // Comes one second before the removal. A second removal from this hit would be due after the
  // body is gone, so the kill count must stay at 1 and no call may remain pending.
  engine.inject_contact(p.object(), *car);
  engine.advance(10.0);
  EXPECT_EQ(kills->text, "1");
  EXPECT_EQ(engine.pending_calls(), 0u);
  EXPECT_THAT(engine.log().error.lines(), IsEmpty());
}

TEST_F(Police, ALongPauseInRangeKeepsThePendingShotsFlat) {
  Policeman p = policeman(engine, *kills, {0.0f, 0.0f, 5.0f});
  start();
  engine.step(1.0f / 60.0f);
  const std::size_t before = engine.live_routines();
  engine.set_time_scale(0.0f);
  // If each paused frame in attack range started another delayed hide, ten thousand of them would
  // pile up here, since none can finish while time stands still.
  for (int i = 0; i < 10000; ++i) engine.step(1.0f / 60.0f);
  EXPECT_EQ(engine.live_routines(), before);
  EXPECT_TRUE(p.shot->shown());  // the shot already fired stays on until time runs
  engine.set_time_scale(1.0f);
  engine.advance(0.5);
  EXPECT_TRUE(flag(p, "isAttacking"));
  // At 60 frames a second, 0.3 s covers 18 frames, which stays under the limit of 20.
  EXPECT_LE(engine.live_routines(), 20u);  // one per frame of the last 0.3 s, as in play
}

TEST(PoliceWithoutHisProps, IsStillRunOverAndRemovedWithOneFaultPerMissingThing) {
  Engine e(test::play_options());
  GameObject& car = test::player_vehicle(e);
  GameObject& o = e.create_object("Police");
  const ObjectId id = o.id();
  Chase& chase = e.add_script<Chase>(o);
  chase.anim = &o.add<Animator>();
  chase.Flash = &e.create_object("Flash");
  chase.DeathSOund = &e.create_object("Death");
  e.step(1.0f / 60.0f);  // no shot: the start faults once
  // Taken as a baseline, so the check after the contact counts only the three faults which that
  // contact causes.
  const std::size_t start_faults = e.log().error.lines().size();
  e.inject_contact(o, car);  // no shot, no gun, no controller
  EXPECT_EQ(e.log().error.lines().size(), start_faults + 3);
  EXPECT_EQ(e.class_values<Chase>().count, 1);
  e.advance(3.1);
  EXPECT_EQ(e.get(id), nullptr);
  EXPECT_EQ(e.class_values<Chase>().counter, 1);
  EXPECT_EQ(e.class_values<Chase>().count, 0);
}

// Health is tested before damage: the contact that empties it only lowers it.
TEST_F(Police, HealthFailsTheLevelThreeSecondsAfterTheContactFollowingTheEmptyingOne) {
  GameObject& bar_object = engine.create_object("HealthBar");
  Slider& slider = bar_object.add<Slider>();
  HealthhBar& bar = engine.add_script<HealthhBar>(bar_object);
  bar.slider = &slider;
  PlayerHealth& health = engine.add_script<PlayerHealth>(*car);
  health.healthbar = &bar;
  GameObject& ai = test::tagged(engine, "Ai");
  GameObject& shot = test::tagged(engine, "Shoot");
  start();
  EXPECT_EQ(slider.max(), 100.0f);
  EXPECT_EQ(slider.value(), 100.0f);
  // A shot costs 1 point, from 100 to 99, whereas each "Ai" contact below costs 10.
  engine.inject_contact(*car, shot);
  EXPECT_EQ(health.currentHealth, 99);
  EXPECT_EQ(engine.log().debug.lines().back(), "Shooot");
  // Back to full, so that ten contacts at 10 points each land exactly on 0.
  health.currentHealth = 100;
  for (int i = 0; i < 10; ++i) engine.inject_contact(*car, ai);
  EXPECT_EQ(health.currentHealth, 0);
  EXPECT_EQ(slider.value(), 0.0f);
  // Longer than the three-second delay, which shows that reaching 0 does not schedule a failure by
  // itself.
  engine.advance(5.0);
  EXPECT_EQ(test::failures(engine), 0);
  GameObject& anything = test::tagged(engine, "Pass");
  // The tag does not matter here, because the test for empty health comes before the tag decides
  // on damage.
  engine.inject_contact(*car, anything);
  engine.inject_contact(*car, ai);  // each contact at 0 schedules one more failure, and costs nothing
  EXPECT_EQ(health.currentHealth, 0);
  EXPECT_EQ(test::count_lines(engine.log().debug, "Fialed with Health"), 2);
  // Stops just short of three seconds; the next 0.2 s lets both scheduled failures through.
  engine.advance(2.9);
  EXPECT_EQ(test::failures(engine), 0);
  engine.advance(0.2);
  EXPECT_EQ(test::failures(engine), 2);
}

}  // namespace
}  // namespace convoy
