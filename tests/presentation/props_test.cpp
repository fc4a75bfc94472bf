/*
 * Exercises small scene props (doors, a hurdle, a crash effect, timed objects, constant motion,
 * render queues and lasting music) on real engines rather than mocks. A test builds its objects
 * and scripts, steps a frame so their hooks run, then injects contacts or lets game time pass.
 * Results are read from object state, sound play counts and the engine's logs. Contact props react
 * to the tag of the object that touches them, while timed ones follow the game clock, which
 * pausing stops.
 */
#include "presentation/props.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/missions/mission_fixture.h"

namespace convoy {
namespace {

using ::testing::IsEmpty;

// The gate reacts to "Pass" and ignores "Vehicle". Each pass rings the bell again, so two contacts
// give a play count of 2, while the well hides its own object on the first pass and so can't fire
// twice.
TEST(Doors, MyDoorOpensOnEveryPassAndDoorWellClosesOnce) {
  Engine e(test::play_options());
  MyDoor& gate = test::volume<MyDoor>(e, "Gate");
  GameObject& door = e.create_object("Door");
  // Starts disabled so that a later enabled animator can only be the gate's doing.
  door.add<Animator>().enabled = false;
  gate.door = &door;
  // Nothing assigns the bell to the gate: its "Door" tag is the only link between them.
  GameObject& bell = e.create_object("Bell", "Door");
  SoundSource& ring = bell.add<SoundSource>();
  DoorWell& well = test::volume<DoorWell>(e, "Well");
  GameObject& closed = test::hidden_object(e, "Closed");
  well.Door = &closed;
  GameObject& pass = test::tagged(e, "Pass");
  GameObject& other = test::tagged(e, "Vehicle");
  e.step(0.1f);

  e.inject_contact(gate.game_object(), other);
  EXPECT_FALSE(door.get<Animator>().enabled);
  e.inject_contact(gate.game_object(), pass);
  e.inject_contact(gate.game_object(), pass);
  EXPECT_TRUE(door.get<Animator>().enabled);
  EXPECT_EQ(ring.play_count, 2);

  e.inject_contact(well.game_object(), pass);
  EXPECT_TRUE(closed.shown());
  EXPECT_FALSE(well.game_object().shown());
  e.inject_contact(well.game_object(), pass);  // hidden: its volume reports nothing more
  EXPECT_EQ(test::count_lines(e.log().debug, "Door Close"), 1);
}

// The hurdle rises behind the vehicle: for its "Pass" volume only (the bumper, tagged "Car", touches
// first), and it stays up. A hurdle the scene lost is a logged fault naming the field, never a crash.
TEST(Hurdle, RisesForTheVehiclesPassVolumeOnlyAndStaysUp) {
  Engine e(test::play_options());
  GameObject& bumper = test::tagged(e, "Car");
  GameObject& pass = test::tagged(e, "Pass");
  HurdleOn& trigger = test::volume<HurdleOn>(e, "HurdleTrigger");
  trigger.Hurdel = &test::hidden_object(e, "Hurdle");
  GameObject& hurdle = *trigger.Hurdel;
  e.step(0.1f);

  e.inject_contact(trigger.game_object(), bumper);
  EXPECT_FALSE(hurdle.shown());
  e.inject_contact(trigger.game_object(), pass);
  EXPECT_TRUE(hurdle.shown());
  e.step(0.1f);
  EXPECT_TRUE(hurdle.shown());

  // The trigger still holds its reference to the hurdle here, so the next contact runs against an
  // object that is gone.
  e.destroy(hurdle);
  e.step(0.1f);
  e.inject_contact(trigger.game_object(), pass);
  EXPECT_THAT(e.log().error.lines().back(), ::testing::HasSubstr("Hurdel"));
}

// Times count from the first contact, at 0.25 s on the game clock. The effect is hidden when that
// contact is made, shown one step later and hidden again 1.5 s after it, at 1.75 s. The second
// contact, at 1.0 s, doesn't extend this: its own hiding falls due at 2.5 s, when the effect is
// already off.
TEST(CrashEffect, ShowsAfterTheContactStepAndTheFirstPairHidesItEarly) {
  Engine e(test::play_options());
  PartclShow& crash = test::volume<PartclShow>(e, "Crash");
  GameObject& fx = test::hidden_object(e, "Fx");
  GameObject& bang = test::hidden_object(e, "Bang");
  crash.Prtcl = &fx;
  crash.sound = &bang;
  GameObject& hull = test::tagged(e, "Vehicle");
  e.step(0.25f);
  e.inject_contact(crash.game_object(), hull);
  EXPECT_EQ(e.log().debug.lines().back(), "Crash");
  EXPECT_FALSE(fx.shown());
  e.step(0.25f);
  EXPECT_TRUE(fx.shown() && bang.shown());
  e.step(0.5f);
  e.inject_contact(crash.game_object(), hull);  // a second pair, 0.75 s after the first
  e.advance(0.5, 0.25f);
  EXPECT_TRUE(fx.shown());
  e.advance(0.25, 0.25f);
  EXPECT_FALSE(fx.shown());  // the first pair's off, before the second pair's 1.5 s are up
  e.advance(1.0, 0.25f);
  EXPECT_FALSE(fx.shown());

  // Paused, the line is written at once but the effect waits for time.
  e.set_time_scale(0.0f);
  e.inject_contact(crash.game_object(), hull);
  e.advance(2.0, 0.25f);
  EXPECT_FALSE(fx.shown());
  e.set_time_scale(1.0f);
  e.step(0.25f);
  EXPECT_TRUE(fx.shown());
}

// The checks fall at 0.75, 1.25, 1.75 and 2.25 s of game time. By these, car3 is on, then car2,
// then the wall, and finally the debris is gone.
TEST(TimedProps, CarsColliderAndDebrisComeAndGoOnGameTime) {
  Engine e(test::play_options());
  RandomlyCaranimate& traffic = e.add_script<RandomlyCaranimate>(e.create_object("Traffic"));
  GameObject* cars[3] = {&test::hidden_object(e, "Car1"), &test::hidden_object(e, "Car2"),
                         &test::hidden_object(e, "Car3")};
  traffic.car1 = cars[0];
  traffic.car2 = cars[1];
  traffic.car3 = cars[2];
  ColliderStart& barrier = e.add_script<ColliderStart>(e.create_object("Barrier"));
  GameObject& wall = test::hidden_object(e, "Wall");
  barrier.Mcollider = &wall;
  GameObject& debris = e.create_object("Debris");
  // The id is taken while the object lives, since the reference can't be used once it is
  // destroyed; looking up the id then gives null.
  const ObjectId debris_id = debris.id();
  // Here `destroy` is a script class, not the engine's own call of that name.
  e.add_script<destroy>(debris);
  e.step(0.25f);
  e.advance(0.5, 0.25f);
  EXPECT_TRUE(cars[2]->shown());
  EXPECT_FALSE(cars[1]->shown());
  e.advance(0.5, 0.25f);
  EXPECT_TRUE(cars[1]->shown());
  EXPECT_FALSE(cars[0]->shown());
  EXPECT_FALSE(wall.shown());
  e.advance(0.5, 0.25f);
  EXPECT_TRUE(wall.shown());
  EXPECT_NE(e.get(debris_id), nullptr);
  e.advance(0.5, 0.25f);
  EXPECT_EQ(e.get(debris_id), nullptr);
  // Called directly, these switch the cars at once, with no step in between.
  traffic.Car1on();
  traffic.Car3off();
  EXPECT_TRUE(cars[0]->shown());
  EXPECT_FALSE(cars[2]->shown());
}

// Speed is applied per frame, not per second. Two frames run, one of 0.5 s and one paused, and
// both count in full: 2 x 10 gives 20 degrees, and 2 x 0.5 gives 1.0 unit. Scaling by frame time
// would break these numbers.
TEST(ConstantMotion, PerFrameWithTheRightSignAndAxisWhateverTheFrameTime) {
  Engine e(test::play_options());
  GameObject& wheel = e.create_object("Wheel");
  e.add_script<rotationnnn>(wheel).speed = 10.0f;
  GameObject& mill = e.create_object("Mill");
  e.add_script<rotation2>(mill).speed = 10.0f;
  GameObject& belt = e.create_object("Belt");
  belt.set_euler_angles({0.0f, 90.0f, 0.0f});
  e.add_script<translates>(belt).speed = 0.5f;
  e.step(0.5f);
  e.set_time_scale(0.0f);
  e.step(1.0f / 60.0f);
  EXPECT_NEAR(wheel.local_euler_angles().x, 340.0f, 1e-3f);  // minus 20 degrees about x
  EXPECT_NEAR(mill.local_euler_angles().y, 20.0f, 1e-3f);
  EXPECT_NEAR(belt.position().x, 1.0f, 1e-5f);  // along its own forward, which faces +x
  EXPECT_NEAR(belt.position().z, 0.0f, 1e-5f);
}

TEST(RenderQueue, TheQueuesWalkStopsAtTheShorterOfBothLists) {
  struct Row {
    // Kept apart from the list because unset and empty differ: unset leaves all three materials at
    // 2000, while empty still writes 7 to the first.
    bool set;
    std::vector<int32_t> queues;
    std::vector<int32_t> want;  // the three materials' queues afterwards
  };
  const Row rows[] = {
      {false, {}, {2000, 2000, 2000}},                       // not set: nothing
      {true, {}, {7, 2000, 2000}},                           // empty: only the first, to `queue`
      {true, {3000}, {3000, 2000, 2000}},                    // fewer: the rest keep theirs
      {true, {3000, 3001, 3002, 3003}, {3000, 3001, 3002}},  // more: the extra ignored
  };
  for (const Row& row : rows) {
    Engine e(test::play_options());
    GameObject& o = e.create_object("Prop");
    Renderer& r = o.add<Renderer>();
    // Each slot gets its own material, so a write to one can't show up in another.
    for (int i = 0; i < 3; ++i) r.shared_materials.push_back(std::make_shared<Material>());
    SetRenderQueue& s = e.add_script<SetRenderQueue>(o);
    s.queue = 7;
    s.queues = row.queues;
    s.queues_set = row.set;
    e.step(0.1f);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.shared_materials[i]->render_queue, row.want[i]) << i;
  }
  // Without a renderer on the object, the script must do nothing and log no error.
  Engine e(test::play_options());
  e.add_script<SetRenderQueue>(e.create_object("NoRenderer")).queues_set = true;
  e.step(0.1f);
  EXPECT_THAT(e.log().error.lines(), IsEmpty());
}

// Each menu entry runs the builder again, so three music objects are made in all, yet one remains,
// even after the last switch to a scene without any.
TEST(BackgroundMusic, OneCopyPerObjectSurvivesAnyNumberOfEntries) {
  auto scenes = std::make_shared<test::TestScenes>();
  scenes->add("Menu", [](Engine& e) {
    GameObject& music = e.create_object("Music", "Music");
    music.add<SoundSource>().play_on_show = true;
    e.add_script<Soundd>(music);
  });
  scenes->add("Level");
  Engine e(test::play_options(scenes));
  for (int entry = 0; entry < 3; ++entry) {
    e.load_scene("Menu");
    e.step(0.1f);
    e.load_scene("Level");
    e.step(0.1f);
  }
  EXPECT_EQ(e.find_all_with_tag("Music").size(), 1u);
  EXPECT_EQ(e.class_values<Soundd>().kept.size(), 1u);
  // A count of 1 shows that the surviving copy played once and wasn't restarted by the scene
  // loads.
  EXPECT_EQ(e.find_by_name("Music")->get<SoundSource>().play_count, 1);
  EXPECT_THAT(e.log().error.lines(), IsEmpty());
}

}  // namespace
}  // namespace convoy
