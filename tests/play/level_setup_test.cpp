/*
 * Checks the scripts that prepare a scene: they pick the level, vehicle, environment and sky, show
 * truck loads, and save or restore an object's placement. A test stores the choice, builds objects
 * with the script, and steps the engine once so that the first activation acts on them. The
 * outcome is read mainly as a list of shown flags, which also catches objects that should have
 * stayed hidden. For the level, vehicle and environment choices, a number out of range falls back
 * to a usable entry with a logged warning, and the stored number is left as it was.
 */
#include "play/level_setup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "tests/play/play_fixture.h"

namespace convoy {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The lowest int32. Subtracting 1 from it overflows, so rows with it cover level numbers that must
// be range-checked before they are turned into an index.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// A quaternion and its negative describe the same turn, hence the absolute value. The dot product
// of unit quaternions is the cosine of half the angle between them, so this limit allows about
// half a degree.
bool same_rotation(Quat a, Quat b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f; }
// Allows for rounding when a position goes through a turned parent; the limit is a distance in
// world units, not a share of the value.
bool near(Vec3 a, Vec3 b) { return glm::length(a - b) < 1e-4f; }

std::vector<bool> shown(const std::vector<GameObject*>& objects) {
  std::vector<bool> out;
  for (const GameObject* o : objects) out.push_back(o->shown());
  return out;
}

// The expected flags for one shown object: only(3, 2) is false, false, true. The index must be
// below the size, as it is not checked.
std::vector<bool> only(std::size_t size, std::size_t index) {
  std::vector<bool> out(size, false);
  out[index] = true;
  return out;
}

// Three levels, two vehicles and spawn points 0 to 3 under a moved and turned parent, so that a
// vehicle placed by local values would land elsewhere.
struct VehicleScene {
  // Held by the base type so that one scene type serves both LevelLoad and LevelLoad1.
  LevelLoadBase* script = nullptr;
  std::vector<GameObject*> levels, vehicles, spawns;
};

template <class T>
VehicleScene build_vehicle_scene(Engine& engine) {
  VehicleScene s;
  GameObject& setup = engine.create_object("LevelSetup");
  T& script = engine.add_script<T>(setup);
  s.script = &script;
  for (int i = 1; i <= 3; ++i) s.levels.push_back(&test::hidden_object(engine, "Level" + std::to_string(i)));
  for (int i = 0; i < 2; ++i) {
    GameObject& v = test::hidden_object(engine, "Vehicle" + std::to_string(i));
    // Far from the spawn points, so a vehicle that was shown but not moved fails the position
    // check.
    v.set_position({-50.0f, 0.0f, 0.0f});
    s.vehicles.push_back(&v);
  }
  GameObject& spawn_root = engine.create_object("Spawns");
  spawn_root.set_position({100.0f, 5.0f, 0.0f});
  spawn_root.set_euler_angles({0.0f, 90.0f, 0.0f});
  for (int k = 0; k < 4; ++k) {
    GameObject& p = engine.create_object("Spawn" + std::to_string(k), {}, true, &spawn_root);
    // Spawn points differ in both place and turn, so using a neighbour's index is noticed. Point 1
    // has the local position (1, 0, 2), point 3 has (3, 0, 6).
    p.set_local_position({static_cast<float>(k), 0.0f, 2.0f * static_cast<float>(k)});
    p.set_local_rotation(from_euler_degrees({0.0f, 10.0f * static_cast<float>(k), 5.0f}));
    s.spawns.push_back(&p);
  }
  // The lists are filled after the script is added, which is early enough because it uses them at
  // its first activation, in the first step.
  for (GameObject* o : s.levels) script.LevelsArray.push_back(o);
  for (GameObject* o : s.vehicles) script.Bikes.push_back(o);
  for (GameObject* o : s.spawns) script.BikeSpawnPoint.push_back(o);
  return s;
}

// Level numbers count from 1, so level 3 shows entry 2 of the levels, but its spawn point is entry
// 3, the number itself. Car numbers count from 0 and are used directly. A bad level falls back to
// level 1, thus entry 0 and spawn point 1; a bad car falls back to vehicle 0. The two choices are
// judged separately, so level 9 with car 5 logs two warnings, the level's first.
TEST(LevelLoad, ShowsTheChosenLevelAndVehicleAtItsSpawnPointOrFallsBack) {
  struct Row {
    bool snow;
    int32_t level, car;
    std::size_t level_entry, spawn, vehicle;
    std::vector<std::string> warned_keys;
  };
  const Row rows[] = {
      {false, 3, 1, 2, 3, 1, {}},
      {false, 1, 0, 0, 1, 0, {}},
      {true, 3, 1, 2, 3, 1, {}},
      {false, 0, 1, 0, 1, 1, {"LevelSelected"}},
      {false, 4, 1, 0, 1, 1, {"LevelSelected"}},
      {false, -1, 0, 0, 1, 0, {"LevelSelected"}},
      {false, kMin, 0, 0, 1, 0, {"LevelSelected"}},
      {true, 0, 0, 0, 1, 0, {"LevelSelected1"}},
      {false, 2, 2, 1, 2, 0, {"Car"}},
      {false, 2, -1, 1, 2, 0, {"Car"}},
      {false, 9, 5, 0, 1, 0, {"LevelSelected", "Car"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message()
                 << (row.snow ? "LevelLoad1 " : "LevelLoad ") << row.level << " car " << row.car);
    Engine e(test::play_options());
    const char* key = row.snow ? "LevelSelected1" : "LevelSelected";
    e.store().set_int(key, row.level);
    // The other set's choice, which must not be read.
    e.store().set_int(row.snow ? "LevelSelected" : "LevelSelected1", 2);
    e.store().set_int("Car", row.car);
    // Starts from stopped time, so the later check for 1 shows that loading the level sets it.
    e.set_time_scale(0.0f);
    VehicleScene s = row.snow ? build_vehicle_scene<LevelLoad1>(e) : build_vehicle_scene<LevelLoad>(e);
    const std::vector<StoreEntry> before = e.store().entries();

    e.step(0.25f);

    EXPECT_EQ(shown(s.levels), only(3, row.level_entry));
    EXPECT_EQ(shown(s.vehicles), only(2, row.vehicle));
    const GameObject& vehicle = *s.vehicles[row.vehicle];
    const GameObject& spawn = *s.spawns[row.spawn];
    EXPECT_TRUE(near(vehicle.position(), spawn.position()));
    EXPECT_TRUE(same_rotation(vehicle.rotation(), spawn.rotation()));
    EXPECT_THAT(e.log().debug.lines(), ElementsAre("Car On"));
    EXPECT_EQ(e.time_scale(), 1.0f);
    EXPECT_THAT(test::changed_keys(before, e.store().entries()), IsEmpty());
    // Fatal, because the loop below indexes the error lines by the expected keys.
    ASSERT_EQ(e.log().error.lines().size(), row.warned_keys.size())
        << ::testing::PrintToString(e.log().error.lines());
    for (std::size_t i = 0; i < row.warned_keys.size(); ++i)
      EXPECT_THAT(e.log().error.lines()[i], HasSubstr("\"" + row.warned_keys[i] + "\""));
    if (row.snow) {
      EXPECT_EQ(e.class_values<LevelLoad1>()._instance.get(), s.script);
    } else {
      EXPECT_EQ(e.class_values<LevelLoad>()._instance.get(), s.script);
    }
  }
}

TEST(LevelLoad, ClickAndPositionHandlerRestoreNormalSpeed) {
  Engine e(test::play_options());
  VehicleScene s = build_vehicle_scene<LevelLoad>(e);
  // Storing the choice after the scene is built still works, since the script reads it in the step
  // that follows.
  e.store().set_int("LevelSelected", 1);
  e.step(0.25f);
  e.set_time_scale(0.0f);
  ASSERT_TRUE(e.invoke(s.script->game_object(), "LevelLoad", "onClick"));
  EXPECT_EQ(e.time_scale(), 1.0f);

  e.set_time_scale(0.0f);
  // Adding the script is not enough to change the speed in this test; the step gives it its first
  // activation.
  e.add_script<PostionHandler>(e.create_object("PositionHandler"));
  e.step(0.25f);
  EXPECT_EQ(e.time_scale(), 1.0f);
}

// Levels 0 to 4 under a moved and turned root.
struct LoaderScene {
  GameObject* root = nullptr;
  std::vector<GameObject*> levels;
};

// Puts level k at k units along the x axis of a root that is itself moved and turned by 90
// degrees. Local and world placement therefore differ, and detaching a level without converting
// its placement would move it. The levels start hidden.
template <class T>
LoaderScene build_loader_scene(Engine& engine, int entries = 5) {
  LoaderScene s;
  s.root = &engine.create_object("LevelRoot");
  s.root->set_position({10.0f, 0.0f, 0.0f});
  s.root->set_euler_angles({0.0f, 90.0f, 0.0f});
  T& loader = engine.add_script<T>(engine.create_object("Loader"));
  for (int k = 0; k < entries; ++k) {
    GameObject& level = engine.create_object("Level" + std::to_string(k), {}, false, s.root);
    level.set_local_position({static_cast<float>(k), 0.0f, 0.0f});
    loader.Levels.push_back(&level);
    s.levels.push_back(&level);
  }
  return s;
}

// Here the stored number is the list index itself, with no 1 taken off: 3 shows entry 3 and 0 is
// valid. Numbers outside the list show entry 1 with one warning. LevelLoader also takes the level
// out of its root, while LevelLoaderItem leaves it there; both must keep its world placement.
TEST(LevelLoader, ShowsLevelsEntryOfTheStoredNumberAndOnlyLevelLoaderDetachesIt) {
  struct Row {
    bool detach;
    int32_t stored;
    std::size_t entry;
    bool warned;
  };
  const Row rows[] = {
      {true, 3, 3, false}, {false, 3, 3, false}, {true, 0, 0, false},
      {true, 5, 1, true},  {false, -1, 1, true}, {true, kMin, 1, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << (row.detach ? "LevelLoader " : "LevelLoaderItem ") << row.stored);
    Engine e(test::play_options());
    e.store().set_int("LevelSelected", row.stored);
    LoaderScene s = row.detach ? build_loader_scene<LevelLoader>(e) : build_loader_scene<LevelLoaderItem>(e);
    GameObject& chosen = *s.levels[row.entry];
    // Recorded before the step, while the level still hangs under the root, as the reference for
    // the placement after detaching.
    const Vec3 placed_at = chosen.position();
    const Quat turned = chosen.rotation();

    e.step(0.25f);

    EXPECT_EQ(shown(s.levels), only(5, row.entry));
    EXPECT_EQ(chosen.parent(), row.detach ? nullptr : s.root);
    EXPECT_TRUE(near(chosen.position(), placed_at));
    EXPECT_TRUE(same_rotation(chosen.rotation(), turned));
    EXPECT_EQ(e.log().error.lines().size(), row.warned ? 1u : 0u);
    EXPECT_EQ(e.store().get_int("LevelSelected"), row.stored);
  }
}

// The usual fallback, entry 1, does not exist in a list of one, so entry 0 has to be used instead.
// The stored 1 is also out of range here and warns, while 0 is a normal choice.
TEST(LevelLoader, ASingleEntryListFallsBackToThatEntry) {
  for (const int32_t stored : {0, 1, 7}) {
    SCOPED_TRACE(stored);
    Engine e(test::play_options());
    e.store().set_int("LevelSelected", stored);
    LoaderScene s = build_loader_scene<LevelLoader>(e, 1);
    e.step(0.25f);
    EXPECT_TRUE(s.levels[0]->shown());
    // Warnings and script faults share the error log, so the text is checked as well as the number
    // of lines.
    EXPECT_THAT(e.log().error.lines(), ::testing::Each(::testing::Not(::testing::HasSubstr("script fault"))));
    EXPECT_EQ(e.log().error.lines().size(), stored == 0 ? 0u : 1u) << "a warning for a fallback, no fault";
  }
}

// The scene name is searched for CarSelection1 or MyMenu anywhere inside it, with case respected.
// So "Old CarSelection1 copy" counts as a menu, while "mymenu" and "Car_Selection1" do not.
TEST(LevelLoader, DoesNothingInMenuScenes) {
  struct Row {
    const char* scene;
    bool acts;
  };
  const Row rows[] = {
      {"CarSelection1", false}, {"MyMenu", false}, {"Old CarSelection1 copy", false},
      {"MyMenu 2", false},      {"MyGaMe", true},  {"carselection1", true},
      {"Car_Selection1", true}, {"mymenu", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.scene);
    // Filled by the scene builder through references, so both are declared before the engine that
    // runs it.
    LoaderScene detaching, keeping;
    auto scenes = std::make_shared<test::TestScenes>();
    scenes->add(row.scene, [&](Engine& e) {
      detaching = build_loader_scene<LevelLoader>(e);
      keeping = build_loader_scene<LevelLoaderItem>(e);
    });
    Engine e(test::play_options(scenes));
    e.store().set_int("LevelSelected", 2);
    e.load_scene(row.scene);
    e.step(0.25f);
    // Without this check a scene that failed to load would leave the level lists empty, and the
    // entry read at the end would be out of bounds.
    ASSERT_EQ(e.scene_name(), row.scene);
    const std::vector<bool> expected = row.acts ? only(5, 2) : std::vector<bool>(5, false);
    EXPECT_EQ(shown(detaching.levels), expected);
    EXPECT_EQ(shown(keeping.levels), expected);
    EXPECT_EQ(detaching.levels[2]->parent(), row.acts ? nullptr : detaching.root);
  }
}

// Environment 0 is Normal and 1 is Snow; other numbers warn and show Normal. The script switches
// the chosen one on and does not switch the other off, so when the scene already shows Normal,
// choosing Snow leaves both visible.
TEST(Envmanager, ShowsTheStoredEnvironmentAndLeavesTheOtherAsTheSceneSetIt) {
  struct Row {
    int32_t env;
    bool normal_shown_in_scene;
    std::vector<bool> expected;
    bool warned;
  };
  const Row rows[] = {
      {0, false, {true, false}, false}, {1, false, {false, true}, false}, {1, true, {true, true}, false},
      {2, false, {true, false}, true},  {-1, false, {true, false}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.env);
    Engine e(test::play_options());
    e.store().set_int("Env", row.env);
    Envmanager& manager = e.add_script<Envmanager>(e.create_object("Envmanager"));
    std::vector<GameObject*> envs = {&e.create_object("Normal", {}, row.normal_shown_in_scene),
                                     &test::hidden_object(e, "Snow")};
    for (GameObject* o : envs) manager.EnvLevels.push_back(o);
    e.step(0.25f);
    EXPECT_EQ(shown(envs), row.expected);
    EXPECT_EQ(e.log().error.lines().size(), row.warned ? 1u : 0u);
    EXPECT_EQ(e.store().get_int("Env"), row.env);
  }
}

// Time and volume are set to 0 first, as a paused and muted level would leave them. Both must be
// back before the next step, which is when the menu replaces the scene.
TEST(Envmanager, GoHomeRestoresTimeAndVolumeAndLoadsMyMenu) {
  auto scenes = std::make_shared<test::TestScenes>();
  scenes->add("MyMenu").add("MyGaMe");
  Engine e(test::play_options(scenes));
  Envmanager& manager = e.add_script<Envmanager>(e.create_object("Envmanager"));
  manager.EnvLevels.push_back(&e.create_object("Normal"));
  e.step(0.25f);
  e.set_time_scale(0.0f);
  e.set_listener_volume(0.0f);
  ASSERT_TRUE(e.invoke(manager.game_object(), "Envmanager", "GoHome"));
  EXPECT_EQ(e.time_scale(), 1.0f);
  EXPECT_EQ(e.listener_volume(), 1.0f);
  e.step(0.25f);
  EXPECT_EQ(e.scene_name(), "MyMenu");
}

// Each sky is a separate material, so picks can be told apart by pointer.
std::vector<MaterialRef> skies(int n) {
  std::vector<MaterialRef> out;
  for (int i = 0; i < n; ++i) {
    out.push_back(std::make_shared<Material>());
    out.back()->name = "Sky" + std::to_string(i);
  }
  return out;
}

// Which sky an engine of this seed picks from the list.
MaterialRef picked_sky(uint64_t seed, const std::vector<MaterialRef>& list) {
  Engine e(test::play_options({}, seed));
  SkyBoXess& sky = e.add_script<SkyBoXess>(e.create_object("Sky"));
  // The list must be complete before the step below, which is where the pick is made.
  for (const MaterialRef& m : list) sky.skyBox.push_back(m);
  e.activate_constructed();
  EXPECT_EQ(e.class_values<SkyBoXess>()._instance.get(), &sky);  // registered when created
  EXPECT_EQ(e.sky(), nullptr);                                   // picked only at first activation
  e.step(0.25f);
  EXPECT_THAT(e.log().error.lines(), IsEmpty());
  return e.sky();
}

// The same seed must give the same sky again, and a list of one must give its sole entry. The
// seeds are fixed, so the picks do not vary from run to run.
TEST(SkyBoXess, PicksWithinTheListTheSameWayForTheSameSeed) {
  const std::vector<MaterialRef> one = skies(1);
  const std::vector<MaterialRef> three = skies(3);
  std::set<MaterialRef> picks;
  for (uint64_t seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE(seed);
    EXPECT_EQ(picked_sky(seed, one), one[0]);
    const MaterialRef pick = picked_sky(seed, three);
    EXPECT_NE(std::find(three.begin(), three.end(), pick), three.end());
    EXPECT_EQ(picked_sky(seed, three), pick);
    picks.insert(pick);
  }
  // Over 24 seeds each of the three skies has to turn up, which would catch a range that leaves
  // out the first or last entry.
  EXPECT_EQ(picks.size(), 3u);
}

TEST(LoadOnTrucks, ShowsEveryLoad) {
  Engine e(test::play_options());
  loadOnTrucks& trucks = e.add_script<loadOnTrucks>(e.create_object("Trucks"));
  std::vector<GameObject*> loads;
  for (int i = 0; i < 3; ++i) {
    loads.push_back(&test::hidden_object(e, "Load" + std::to_string(i)));
    trucks.loads.push_back(loads.back());
  }
  // A script with an empty list must get through its activation without an error.
  e.add_script<loadOnTrucks>(e.create_object("NoLoads"));
  e.step(0.25f);
  EXPECT_EQ(shown(loads), std::vector<bool>(3, true));
  EXPECT_THAT(e.log().error.lines(), IsEmpty());
}

// Gives a test a store file on disk, so that one engine can write it and a later one read it.
// Engines are local to the test body and are gone before TearDown removes the directory.
class SavePositionTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The overload with an error code does not throw, so a failed removal cannot fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::filesystem::path store_file() const { return dir_ / "progress.db"; }
  std::unique_ptr<ProgressStore> open_store() {
    // The callback keeps a pointer to the fixture, so a store must not outlive it.
    return ProgressStore::open(store_file(), [this](const std::string& m) { store_errors_.push_back(m); });
  }

  // The process id and the test name keep tests that run at the same time out of each other's
  // files.
  std::filesystem::path dir_ = std::filesystem::temp_directory_path() /
                               ("convoy-save-position-" + std::to_string(::getpid()) + "-" +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::vector<std::string> store_errors_;
};

// Keys that were not stored read as 0, so the script moves the object from (5, 6, 7) to the origin
// and takes its turn away.
TEST_F(SavePositionTest, FreshStorePutsTheObjectAtTheOriginUnturned) {
  Engine e(test::play_options());
  GameObject& o = e.create_object("Truck");
  o.set_position({5.0f, 6.0f, 7.0f});
  o.set_euler_angles({10.0f, 20.0f, 30.0f});
  e.add_script<SavePosition>(o);
  e.step(0.25f);
  EXPECT_EQ(o.position(), Vec3(0.0f));
  EXPECT_TRUE(same_rotation(o.rotation(), identity_rotation()));
}

// The inner block ends the first engine before the file is opened again, so the second one gets
// its values from the file and not from memory.
TEST_F(SavePositionTest, PlacementRoundTripsThroughTheStore) {
  const Vec3 where{12.5f, -3.0f, 40.25f};
  const Vec3 turned{15.0f, 250.0f, 330.0f};
  Quat recorded;
  {
    EngineOptions options = test::play_options();
    options.store = open_store();
    Engine e(std::move(options));
    GameObject& o = e.create_object("Truck");
    e.add_script<SavePosition>(o);
    // The first step applies the stored placement, here the origin. Moving the object before it
    // would be undone, so the placement is set afterwards and recorded by the second step.
    e.step(0.25f);
    o.set_position(where);
    o.set_euler_angles(turned);
    // Kept as a quaternion because different angle triples can describe the same turn.
    recorded = o.rotation();
    e.step(0.25f);
    EXPECT_EQ(e.store().get_float("MyPostitionX"), where.x);
    EXPECT_EQ(e.store().get_float("MyPostitionY"), where.y);
    EXPECT_EQ(e.store().get_float("MyPostitionZ"), where.z);
    // The store is compared with the angles the object reports, which need not be the numbers
    // passed in.
    const Vec3 angles = o.euler_angles();
    EXPECT_EQ(e.store().get_float("MyRotationX"), angles.x);
    EXPECT_EQ(e.store().get_float("MyRotationY"), angles.y);
    EXPECT_EQ(e.store().get_float("MyRotationZ"), angles.z);
  }
  EngineOptions options = test::play_options();
  options.store = open_store();
  Engine e(std::move(options));
  GameObject& o = e.create_object("Truck");
  SavePosition& save = e.add_script<SavePosition>(o);
  e.activate_constructed();
  EXPECT_EQ(save.thisCharacterXposition, where.x);  // read when created
  e.step(0.25f);
  EXPECT_TRUE(near(o.position(), where));
  EXPECT_TRUE(same_rotation(o.rotation(), recorded));
  EXPECT_THAT(store_errors_, IsEmpty());
}

}  // namespace
}  // namespace convoy
