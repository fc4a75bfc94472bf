// The dynamics step on the game's largest level (the first set's level 20 as the scenes have it, driven
// by the driver bot), and on the largest level a route could make: 1,500 m of winding road over a 1.2 km
// square of hills, ridges, ditches and a ravine at 1 m between heights; a six-wheeled truck driving it with a
// crate on its bed; stones, a dozen policemen walking the ground, gates and walls, checkpoint triggers.
// Beside it, the whole engine frame of the same level, and the terrain's memory and generation time.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "app/driver_bot.h"
#include "game/game.h"
#include "runtime/engine.h"
#include "scene/scene_folder.h"

namespace convoy {
namespace {

constexpr float kDt = 1.0f / 60.0f;

template <class T>
T& part(Engine& e, GameObject& o) {
  return static_cast<T&>(e.add_part(o, Registry::global().of<T>()));
}

struct Level {
  Engine engine;
  GameObject* truck = nullptr;
  Route* route = nullptr;
  std::vector<GameObject*> walkers;
  std::vector<Vec3> road;
  double generate_ms = 0.0;
  int stuck_steps = 0;
  int restarts = 0;

  Level() {
    Engine& e = engine;
    GameObject& level = e.create_object("Level");
    route = &part<Route>(e, level);
    for (int i = 0; i <= 30; ++i) {
      const float z = -560.0f + 36.0f * static_cast<float>(i);
      route->waypoints.push_back(Vec3(220.0f * std::sin(0.45f * static_cast<float>(i)), 0.0f, z));
    }
    route->width = 9.0f;
    Terrain& t = part<Terrain>(e, level);
    t.width = t.length = 1200.0f;
    t.resolution = 1.0f;
    t.hills = 6.0f;
    t.ridges = 2.0f;
    t.ditches = 1.0f;
    t.route = Ref<Route>(route);
    t.ravine_from = Vec3(300, 0, -400);  // beside the road, which keeps within 220 m of x = 0
    t.ravine_to = Vec3(560, 0, 300);
    t.ravine_width = 18.0f;
    t.ravine_depth = 14.0f;
    for (int i = 0; i < 6; ++i) t.patches.push_back({Vec3(-300.0f + 120.0f * i, 0, 0), 25.0f, 0.3f});
    e.activate_constructed();
    road = route->world_points();

    const auto start = std::chrono::steady_clock::now();
    e.grounds().field_of(t);
    generate_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    truck = &e.create_object("Truck", "Player");
    RigidBody& body = part<RigidBody>(e, *truck);
    body.mass = 4000.0f;
    body.center_of_mass = Vec3(0, -0.5f, 0);
    Vehicle& v = part<Vehicle>(e, *truck);
    v.wheel_count = 6;
    v.wheel_base = 4.2f;
    v.max_speed = 14.0f;
    part<Collider>(e, *truck).size = Vec3(2.4f, 1.8f, 6.5f);
    GameObject& bed = e.create_object("Bed", "", true, truck);
    bed.set_local_position(Vec3(0, 1.0f, -1.8f));
    part<Collider>(e, bed).size = Vec3(2.4f, 0.2f, 3.0f);
    place_truck(0);

    auto box = [&](const char* name, Vec3 at, float size, bool kinematic) -> GameObject& {
      GameObject& o = e.create_object(name);
      o.set_position(at);
      RigidBody& b = part<RigidBody>(e, o);
      b.kinematic = kinematic;
      b.stand_on_ground = kinematic;
      b.mass = 60.0f;
      part<Collider>(e, o).size = Vec3(size);
      return o;
    };
    box("Crate", truck->position() + Vec3(0, 2.4f, -1.8f), 1.0f, false);
    for (int i = 0; i < 10; ++i) {
      const Vec3 p = road[static_cast<std::size_t>(3 + i)];
      box("Stone", Vec3(p.x + 7.0f, e.ground_height(p.x + 7.0f, p.z) + 1.0f, p.z), 0.7f, false);
    }
    for (int i = 0; i < 12; ++i) {
      const Vec3 p = road[static_cast<std::size_t>(5 + 2 * i % 24)];
      walkers.push_back(&box("Policeman", Vec3(p.x - 8.0f, 0, p.z), 0.6f, true));
    }
    for (std::size_t i = 0; i < road.size(); ++i) {
      const Vec3 p = road[i];
      const Vec3 d = glm::normalize(road[std::min(i + 1, road.size() - 1)] - road[i > 0 ? i - 1 : 0]);
      for (float side : {-9.0f, 9.0f}) {  // gate posts beside the road
        GameObject& w = e.create_object("Post");
        const float x = p.x + side * d.z, z = p.z - side * d.x;
        w.set_position(Vec3(x, e.ground_height(x, z), z));
        part<Collider>(e, w).size = Vec3(1, 4, 1);
      }
      GameObject& c = e.create_object("Checkpoint");
      c.set_position(Vec3(p.x, e.ground_height(p.x, p.z), p.z));
      Collider& trigger = part<Collider>(e, c);
      trigger.size = Vec3(9, 4, 2);
      trigger.trigger = true;
    }
    e.activate_constructed();
    e.vehicles().set_held(DriveControl::kAccelerate, true);
    e.advance(2.0);
  }

  void place_truck(std::size_t at) {
    const Vec3 a = road[at], b = road[at + 1];
    const float yaw = std::atan2(b.x - a.x, b.z - a.z);
    truck->set_rotation(Quat(std::cos(0.5f * yaw), 0.0f, std::sin(0.5f * yaw), 0.0f));
    truck->set_position(Vec3(a.x, engine.ground_height(a.x, a.z) + 1.6f, a.z));
  }

  // Steers for a point 15 m down the road, and starts again when the road ends.
  void drive() {
    const RouteSpot s = route->nearest(truck->position());
    const Vehicle& v = *truck->find<Vehicle>();
    stuck_steps = std::fabs(v.speed) < 0.5f ? stuck_steps + 1 : 0;
    if (s.segment + 2 >= road.size() || stuck_steps > 120 || v.flipped()) {
      // Past the end, or stuck against a post: on from the next waypoint.
      place_truck(s.segment + 3 >= road.size() ? 0 : s.segment + 1);
      stuck_steps = 0;
      ++restarts;
      return;
    }
    const Vec3 ahead = s.point + s.direction * 15.0f - truck->position();
    const Vec3 f = truck->forward();
    const float turn = f.z * ahead.x - f.x * ahead.z;  // positive: the point is to the right
    engine.vehicles().set_held(DriveControl::kSteerRight, turn > 1.0f);
    engine.vehicles().set_held(DriveControl::kSteerLeft, turn < -1.0f);
    for (GameObject* w : walkers) w->translate_self(Vec3(0, 0, 1.4f * kDt));
  }
};

Level& level() {
  static Level* l = new Level();  // built once for every benchmark of the run
  return *l;
}

void counters(benchmark::State& state, Level& l) {
  state.counters["terrain_MiB"] = static_cast<double>(l.engine.grounds().memory_bytes()) / (1024.0 * 1024.0);
  state.counters["generate_ms"] = l.generate_ms;
  state.counters["bodies"] = static_cast<double>(l.engine.dynamics().bodies_in_world());
  state.counters["statics"] = static_cast<double>(l.engine.dynamics().statics_in_world());
  // That the truck is driving the road, not stuck or upside down: its speed and its wheels on the ground.
  const Vehicle& v = *l.truck->find<Vehicle>();
  int grounded = 0;
  for (const WheelState& w : v.wheels) grounded += w.grounded ? 1 : 0;
  state.counters["truck_speed"] = v.speed;
  state.counters["wheels_down"] = grounded;
  state.counters["restarts"] = l.restarts;
  state.counters["off_road_m"] = std::fabs(l.route->nearest(l.truck->position()).offset);
}

// One 60 Hz step of the dynamics world: the sync of every body, collider and terrain, the truck's
// wheels and controls, Bullet's step and the poses written back.
void BM_DynamicsStep(benchmark::State& state) {
  Level& l = level();
  for (auto _ : state) {
    l.drive();
    l.engine.vehicles().step(kDt);
    l.engine.dynamics().step_once();
  }
  counters(state, l);
}
BENCHMARK(BM_DynamicsStep)->Unit(benchmark::kMicrosecond);

// The engine's whole frame on the same level: dynamics, contacts, hooks, the store.
void BM_LevelFrame(benchmark::State& state) {
  Level& l = level();
  for (auto _ : state) {
    l.drive();
    l.engine.step(kDt);
  }
  counters(state, l);
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

// The game's own largest level: "MyGaMe" level 20 (1,020 m of road), in the vehicle it is meant for,
// driven by the driver bot as `convoy autoplay` does; it starts again when the level's time is up.
struct GameLevel {
  Engine engine;
  DriverBot bot;
  int64_t frames = 0;
  int32_t restarts = 0;

  static EngineOptions options() {
    register_game(Registry::global());
    auto folder = std::make_shared<SceneFolder>(default_scene_dir());
    EngineOptions o;
    o.config = folder->config();
    o.scenes = std::move(folder);
    return o;
  }
  GameLevel() : engine(options()) {
    engine.store().set_int("LevelSelected", 20);
    start();
    // The vehicle the level is meant for, by its label and the vehicles' model labels.
    const GameObject* label = engine.find_by_name("Level20Vehicle");
    for (int32_t i = 0; label && label->find<Text>(); ++i) {
      const GameObject* model = engine.find_by_name(fmt::format("Vehicle{}Model", i));
      if (!model) break;
      if (model->find<Text>() && model->find<Text>()->text == label->find<Text>()->text) {
        engine.store().set_int("Car", i);
        start();
        break;
      }
    }
  }
  // Whole frames until the level's instructions are gone and the vehicle is on its way, so that the
  // dynamics-only steps below drive a vehicle (its scripts do not run there).
  void start() {
    engine.load_scene("MyGaMe");
    for (int i = 0; i < 180; ++i) {
      bot.drive(engine);
      engine.step(kDt);
    }
    frames = 0;
  }
  void frame_begins() {
    if (++frames > 110 * 60) {  // the level's limit, 110 s
      bot.stop(engine);
      start();
      ++restarts;
    }
    bot.drive(engine);
  }
};

GameLevel& game_level() {
  static GameLevel* l = new GameLevel();
  return *l;
}

void game_counters(benchmark::State& state, GameLevel& l) {
  state.counters["terrain_MiB"] = static_cast<double>(l.engine.grounds().memory_bytes()) / (1024.0 * 1024.0);
  state.counters["bodies"] = static_cast<double>(l.engine.dynamics().bodies_in_world());
  state.counters["statics"] = static_cast<double>(l.engine.dynamics().statics_in_world());
  state.counters["restarts"] = l.restarts;
  if (const GameObject* p = l.engine.find_with_tag("Player"))
    if (const Vehicle* v = p->find<Vehicle>()) state.counters["vehicle_speed"] = v->speed;
}

// A benchmark of a level that did not load would time nothing.
bool loaded(benchmark::State& state, GameLevel& l) {
  if (l.engine.find_by_name("Level20") && l.engine.dynamics().bodies_in_world() > 0) return true;
  state.SkipWithError("MyGaMe level 20 did not load (see the engine's error log)");
  return false;
}

void BM_GameLevelDynamicsStep(benchmark::State& state) {
  GameLevel& l = game_level();
  if (!loaded(state, l)) return;
  for (auto _ : state) {
    l.frame_begins();
    l.engine.vehicles().step(kDt);
    l.engine.dynamics().step_once();
  }
  game_counters(state, l);
}
BENCHMARK(BM_GameLevelDynamicsStep)->Unit(benchmark::kMicrosecond);

void BM_GameLevelFrame(benchmark::State& state) {
  GameLevel& l = game_level();
  if (!loaded(state, l)) return;
  for (auto _ : state) {
    l.frame_begins();
    l.engine.step(kDt);
  }
  game_counters(state, l);
}
BENCHMARK(BM_GameLevelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace convoy
