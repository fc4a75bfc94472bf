// The window's frame at 1280x720: the largest level drawn (world, interface, text) on whatever GL the
// display gives (Mesa's software renderer under Xvfb), beside the engine step of the same scene, and
// the draw calls of a frame as the number of objects of one shape grows. Needs a display: run under
// `xvfb-run -a -s '-screen 0 1280x720x24'`; without one the benchmarks are skipped.

#ifdef CONVOY_WINDOW

#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "app/demo_scripts.h"
#include "game/game.h"
#include "runtime/engine.h"
#include "scene/scene_folder.h"
#include "window/screen.h"

namespace convoy {
namespace {

Screen* screen() {
  static std::unique_ptr<Screen> s = [] {
    std::string error;
    return Screen::open(1280, 720, error);
  }();
  return s.get();
}

struct Level {
  std::string scene, key;
  int number = 0;
};

std::unique_ptr<Engine> level_engine(const std::shared_ptr<SceneFolder>& folder, const Level& level) {
  EngineOptions o;
  o.scenes = folder;
  o.config = folder->config();
  auto engine = std::make_unique<Engine>(std::move(o));
  engine->store().set_int(level.key, level.number);
  engine->load_scene(level.scene);
  engine->advance(2.5);
  return engine;
}

// The largest level: of every level of both sets, the one whose first moments draw the most shapes
// (the page's budget script picks its level the same way), measured at its level, not the scene's
// first.
const Level& largest() {
  static const Level chosen = [] {
    register_game();
    register_demo_scripts();
    auto folder = std::make_shared<SceneFolder>(default_scene_dir());
    Level best;
    std::size_t most = 0;
    for (const auto& [scene, key] : {std::pair<std::string, std::string>{"MyGaMe", "LevelSelected"},
                                     std::pair<std::string, std::string>{"MyGaMe 1", "LevelSelected1"}})
      for (int n = 1; n <= 20; ++n) {
        const Level level{scene, key, n};
        auto engine = level_engine(folder, level);
        if (engine->scene_name() != scene) continue;
        // Without a display (the engine step alone), by objects.
        std::size_t shapes = engine->object_count();
        if (Screen* s = screen()) {
          s->draw(*engine, /*keep=*/false);
          shapes = s->shapes();
        }
        if (shapes > most) {
          most = shapes;
          best = level;
        }
      }
    return best;
  }();
  return chosen;
}

// The largest level with a vehicle, driving, and `extra_boxes` crates beside the road.
std::unique_ptr<Engine> largest_level(int extra_boxes) {
  auto engine = level_engine(std::make_shared<SceneFolder>(default_scene_dir()), largest());
  for (int i = 0; i < extra_boxes; ++i) {
    GameObject& b = engine->create_object("Crate");
    b.set_position(
        Vec3(static_cast<float>(i % 40) * 3.0f - 60.0f, 0.5f, 10.0f + static_cast<float>(i / 40) * 3.0f));
    static_cast<Renderer&>(engine->add_part(b, Registry::global().of<Renderer>())).size = Vec3(1.0f);
  }
  engine->activate_constructed();
  engine->vehicles().set_held(DriveControl::kAccelerate, true);
  return engine;
}

void BM_WindowFrame(benchmark::State& state) {
  Screen* s = screen();
  if (!s) {
    state.SkipWithError("no display (run under xvfb-run)");
    return;
  }
  auto engine = largest_level(static_cast<int>(state.range(0)));
  const bool full = state.range(1) != 0;
  s->set_world_detail(full ? WorldDraw::Detail{} : WorldDraw::kLowDetail);
  for (auto _ : state) {
    s->poll(*engine);
    s->draw(*engine, /*keep=*/false);
  }
  state.counters["draw_calls"] = static_cast<double>(s->draw_calls());
  state.counters["objects"] = static_cast<double>(engine->object_count());
  state.counters["shapes"] = static_cast<double>(s->shapes());
  state.counters["level"] = largest().number;
}
// Second argument: 1 at full detail, 0 as --low-detail draws (no shadows or particles, half scale).
BENCHMARK(BM_WindowFrame)
    ->ArgNames({"boxes", "shadows"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_WindowEngineStep(benchmark::State& state) {
  auto engine = largest_level(0);
  for (auto _ : state) engine->step(1.0f / 60.0f);
}
// Ten seconds of driving, not as many steps as the timer likes: held on the gas for minutes, the vehicle
// leaves the level's ground and falls for ever, a step with nothing to touch.
BENCHMARK(BM_WindowEngineStep)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace convoy

#endif  // CONVOY_WINDOW
