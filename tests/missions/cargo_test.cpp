/*
 * Tests loading, carrying and delivering cargo, the pick-up stop and the script that leaves its
 * parent after a delay. The fixture builds one level in which the timer script loads, LoaderBtn
 * holds the load button, and DropAmmo stops the vehicle and unloads it, reaching the other scripts
 * for what it has to hide. Operations are invoked by script and operation name, and an invoke that
 * faults returns false. Timed routines are checked just before and exactly at their moment by
 * advancing in quarter-second steps.
 */
#include "missions/cargo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "missions/level_events.h"
#include "tests/missions/mission_fixture.h"

namespace convoy {
namespace {

using test::LevelScene;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A cargo level: the timer's load on the vehicle and five entries of `Required`, the load button,
// the drop point with its button and parking places, and the level events the soldiers and the bomb
// unload through.
class Cargo : public ::testing::Test {
 protected:
  Cargo() {
    s = test::build_level(engine);
    car = &test::player_vehicle(engine);
    load = &test::hidden_object(engine, "LoadTruck1");
    s.timer->LoadTruck1 = load;
    // The entries are numbered from 0, so the fourth one, which the loads hide, is required[3].
    for (int i = 0; i < 5; ++i) {
      required.push_back(&engine.create_object("Required" + std::to_string(i)));
      s.timer->Required.push_back(required.back());
    }
    loader = &engine.add_script<LoaderBtn>(engine.create_object("Loader"));
    load_button = &test::hidden_object(engine, "LoadButton");
    loader->LoadBtn = load_button;
    drop = &test::volume<DropAmmo>(engine, "DropPoint");
    drop_button = &test::hidden_object(engine, "DropButton");
    old_parking = &engine.create_object("OldParking");
    final_parking = &test::hidden_object(engine, "FinalParking");
    drop->dropBtn = drop_button;
    drop->OldParking = old_parking;
    drop->FInalParking = final_parking;
    soldiers = &e_add<Lvl3Setting>("Level3Setting");
    bomb = &e_add<Lvl_5Setting>("Level5Setting");
    // These must be created before the lines below, since find() searches this list and returns
    // null for a name it does not hold.
    for (const char* n : {"CutCam", "OldFoji", "NewFoji", "BombTimer"})
      all.push_back(&test::hidden_object(engine, n));
    soldiers->cut_Cam = find("CutCam");
    soldiers->oldFoji = find("OldFoji");
    soldiers->NewFoji = find("NewFoji");
    bomb->BombTimer = find("BombTimer");
    pass = &test::tagged(engine, "Pass");
    // The wiring has to be complete before this step, which runs the scripts' entry code.
    // LoadButton is created hidden, yet is already shown when the first test begins.
    engine.step(0.25f);
    // The boarding routine froze the vehicle; these tests start from a free one.
    car->get<RigidBody>().kinematic = false;
  }
  template <class T>
  T& e_add(const char* name) {
    return engine.add_script<T>(engine.create_object(name));
  }
  GameObject* find(const std::string& name) {
    for (GameObject* o : all)
      if (o->name() == name) return o;
    return nullptr;
  }
  bool call_timer(const char* op) { return engine.invoke(*s.win, "TimeRequiredScript", op); }
  bool call_drop(const char* op) { return engine.invoke(drop->game_object(), "DropAmmo", op); }
  // The vehicle counts as frozen while its body is kinematic, which is how the scripts stop and
  // release it.
  bool frozen() const { return car->get<RigidBody>().kinematic; }

  // Declared first so that it is built before, and destroyed after, the members that point to
  // objects inside it.
  Engine engine{test::play_options()};
  LevelScene s;
  std::vector<GameObject*> all;
  GameObject *car = nullptr, *load = nullptr, *load_button = nullptr, *drop_button = nullptr;
  GameObject *old_parking = nullptr, *final_parking = nullptr, *pass = nullptr;
  std::vector<GameObject*> required;
  LoaderBtn* loader = nullptr;
  DropAmmo* drop = nullptr;
  Lvl3Setting* soldiers = nullptr;
  Lvl_5Setting* bomb = nullptr;
};

TEST_F(Cargo, LoadsShowTheLoadAndHideTheFourthRequiredEntryOrTheButton) {
  EXPECT_TRUE(load_button->shown());
  for (const char* op : {"Load_Jeep", "Load_Missiles", "Load_Stones", "Load_OiLTanker"}) {
    SCOPED_TRACE(op);
    // Both objects are put back for each operation, so no load can pass on what the one before it
    // did.
    load->set_active(false);
    required[3]->set_active(true);
    ASSERT_TRUE(call_timer(op));
    ASSERT_TRUE(call_timer(op));  // twice: no change
    EXPECT_TRUE(load->shown());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(required[i]->shown(), i != 3) << i;
    EXPECT_TRUE(load_button->shown());
  }
  load->set_active(false);
  required[3]->set_active(true);
  // This way of loading hides the load button and leaves the fourth entry shown, the reverse of
  // the four loads above.
  ASSERT_TRUE(call_timer("Loader_Btn_Fnc"));
  EXPECT_TRUE(load->shown());
  EXPECT_TRUE(required[3]->shown());
  EXPECT_FALSE(load_button->shown());
}

TEST_F(Cargo, TheDropPointStopsTheVehicleAndShowsItsButtonOnEveryPassEntry) {
  // The second round, with button and vehicle reset, shows that the drop point does not wear out
  // after one use.
  for (int i = 0; i < 2; ++i) {
    drop_button->set_active(false);
    car->get<RigidBody>().kinematic = false;
    engine.inject_contact(drop->game_object(), *pass);
    EXPECT_TRUE(drop_button->shown());
    EXPECT_TRUE(frozen());
  }
  EXPECT_EQ(test::count_lines(engine.log().debug, "Drop Ammo Btn"), 2);
  // The trigger goes by the tag: an object tagged Player must not set it off.
  GameObject& player = test::tagged(engine, "Player", "NotPass");
  drop_button->set_active(false);
  engine.inject_contact(drop->game_object(), player);
  EXPECT_FALSE(drop_button->shown());
}

// What each unload leaves behind, beside the steps all of them share (button and marker hidden,
// final parking shown).
struct UnloadCase {
  const char* op;
  // Whether the vehicle can move as soon as the operation returns. Stones is the one case that
  // keeps it frozen.
  bool releases;
  bool hides_load;
  bool hides_load_button;
  const char* also_hidden;  // the level event's object it takes off, if any
};

TEST_F(Cargo, EveryUnloadDeliversInItsOwnWay) {
  const UnloadCase cases[] = {
      {"UnLoad_Ammo_Fnc", true, true, false, nullptr},
      {"Unload_Foji_Fnc", true, false, false, "NewFoji"},
      {"Unload_Bomb_Fnc", true, false, false, "BombTimer"},
      {"Unload_Jeep_Fnc", true, true, true, nullptr},
      {"Unload_Missiles_Fnc", true, true, true, nullptr},
      {"Unload_Stones_Fnc", false, true, true, nullptr},
      {"Unload_Cargo_Fnc", true, true, true, nullptr},
      {"Unload_OilTanker_Fnc", true, true, true, nullptr},
  };
  for (const UnloadCase& c : cases) {
    SCOPED_TRACE(c.op);
    // The cases share one level, so everything an unload can hide is shown again, and the vehicle
    // is frozen again, before the next one. No time passes between them, so a delayed win cannot
    // disturb a later case.
    for (GameObject* o : {drop_button, old_parking, load, load_button, find("NewFoji"), find("BombTimer")})
      o->set_active(true);
    final_parking->set_active(false);
    car->get<RigidBody>().kinematic = true;
    ASSERT_TRUE(call_drop(c.op));
    EXPECT_FALSE(drop_button->shown());
    EXPECT_FALSE(old_parking->shown());
    EXPECT_TRUE(final_parking->shown());
    EXPECT_EQ(frozen(), !c.releases);
    EXPECT_EQ(load->shown(), !c.hides_load);
    EXPECT_EQ(load_button->shown(), !c.hides_load_button);
    // A null also_hidden is tested first, as a string must not be built from a null pointer. Both
    // objects are checked in each case, so hiding the wrong one fails too.
    for (const char* n : {"NewFoji", "BombTimer"})
      EXPECT_EQ(find(n)->shown(), !(c.also_hidden && std::string(c.also_hidden) == n)) << n;
  }
  EXPECT_THAT(engine.log().error.lines(), IsEmpty());
}

TEST_F(Cargo, StonesWinFiveSecondsAfterTheDropWithTheVehicleStillFrozen) {
  car->get<RigidBody>().kinematic = true;
  ASSERT_TRUE(call_drop("Unload_Stones_Fnc"));
  // Nineteen quarter seconds make 4.75 s, still short of five; the next single step reaches it.
  engine.advance(4.75, 0.25f);
  EXPECT_EQ(test::wins(engine), 0);
  engine.step(0.25f);
  EXPECT_EQ(test::wins(engine), 1);
  EXPECT_TRUE(frozen());
}

TEST_F(Cargo, TheLoadButtonHolderReachesTheAmmunitionUnload) {
  // The load button stays shown, which matches the UnLoad_Ammo_Fnc row above and sets this unload
  // apart from the ones that hide it.
  ASSERT_TRUE(engine.invoke(loader->game_object(), "LoaderBtn", "Unload_Fnc_Call"));
  EXPECT_FALSE(load->shown());
  EXPECT_TRUE(final_parking->shown());
  EXPECT_TRUE(load_button->shown());
}

TEST_F(Cargo, MissingHoldersCostOneFaultAndTheDeliveryStillHappens) {
  engine.destroy(loader->game_object());
  engine.destroy(soldiers->game_object());
  // The holders are destroyed before this step, so that they are gone when the unloads look for
  // them.
  engine.step(0.25f);
  // The missing LoaderBtn makes the call return false, but the parking place is still shown and
  // the vehicle released. The soldiers' unload then fails on its own missing holder, giving the
  // second error line.
  ASSERT_FALSE(call_drop("Unload_Missiles_Fnc"));
  EXPECT_TRUE(final_parking->shown());
  EXPECT_FALSE(frozen());
  ASSERT_FALSE(call_drop("Unload_Foji_Fnc"));
  ASSERT_EQ(engine.log().error.lines().size(), 2u);
  EXPECT_THAT(engine.log().error.lines()[0], HasSubstr("no live LoaderBtn"));
  EXPECT_THAT(engine.log().error.lines()[1], HasSubstr("no live Lvl3Setting"));
}

TEST(PickUpParking, PlaysFiveSecondsThenRevealsTheDestinationAndReleases) {
  Engine e(test::play_options());
  GameObject& car = test::player_vehicle(e);
  PickUpParking& park = test::volume<PickUpParking>(e, "PickUp");
  GameObject& cut = test::hidden_object(e, "Cut");
  GameObject& dest = test::hidden_object(e, "Destination");
  GameObject& arrows = test::hidden_object(e, "Arrows");
  park.cutscen = &cut;
  park.FinalDesitination = &dest;
  park.F_Arrows = &arrows;
  // The volume is given itself as the object to switch off, so it must still finish its routine
  // and release the vehicle although it hides itself.
  park.PickPark_off = &park.game_object();
  GameObject& pass = test::tagged(e, "Pass");
  e.step(0.25f);
  e.inject_contact(park.game_object(), pass);
  EXPECT_TRUE(car.get<RigidBody>().kinematic);
  EXPECT_TRUE(cut.shown());
  // 4.75 s after the contact nothing is revealed yet; the next quarter second completes the five.
  e.advance(4.75, 0.25f);
  EXPECT_FALSE(dest.shown());
  e.step(0.25f);
  EXPECT_FALSE(cut.shown());
  EXPECT_TRUE(dest.shown());
  EXPECT_TRUE(arrows.shown());
  EXPECT_FALSE(park.game_object().shown());
  EXPECT_FALSE(car.get<RigidBody>().kinematic);
}

TEST(Dattach, LeavesItsParentAfterThreeSecondsKeepingItsWorldPlacement) {
  for (const bool parented : {true, false}) {
    SCOPED_TRACE(parented);
    Engine e(test::play_options());
    GameObject& truck = e.create_object("Truck");
    // The truck is moved and turned so that local and world placement differ: a quarter turn takes
    // the jeep's local (0, 2, 1) to (1, 2, 0), which puts it at (11, 2, 5). Keeping the local
    // values on leaving would be noticed.
    truck.set_position({10.0f, 0.0f, 5.0f});
    truck.set_euler_angles({0.0f, 90.0f, 0.0f});
    GameObject& jeep = e.create_object("Jeep");
    if (parented) jeep.set_parent(&truck, false);
    jeep.set_local_position({0.0f, 2.0f, 1.0f});
    e.add_script<Dattach>(jeep);
    e.step(0.25f);
    const Vec3 before = jeep.position();
    const Vec3 angles = jeep.euler_angles();
    // After the first step, 2.5 s is too early to leave, and another 0.5 s completes the three
    // seconds. Without a parent the jeep must stay put, and the line is still written once.
    e.advance(2.5, 0.25f);
    EXPECT_EQ(jeep.parent(), parented ? &truck : nullptr);
    e.advance(0.5, 0.25f);
    EXPECT_EQ(jeep.parent(), nullptr);
    EXPECT_NEAR(glm::distance(jeep.position(), before), 0.0f, 1e-4f);
    EXPECT_NEAR(jeep.euler_angles().y, angles.y, 1e-3f);
    EXPECT_EQ(test::count_lines(e.log().debug, "DeAttach"), 1);
  }
}

}  // namespace
}  // namespace convoy
