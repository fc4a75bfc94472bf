// Engine cost against scene size: the frame loop, lookups by tag, contacts and scene loading.
//
// Big scenes are built once per size and kept for the whole run: Google Benchmark calls a benchmark
// function several times while it settles the iteration count, and rebuilding 100,000 objects each time
// would cost more than the measurement.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <simdjson.h>

#include "bench/frame_peer.h"
#include "runtime/engine.h"
#include "scene/scene_file.h"

namespace convoy {
namespace {

using Clock = std::chrono::steady_clock;
constexpr float kDt = 1.0f / 60.0f;

double seconds_between(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// A frame hook of the size game scripts have: a timer, a branch, and a write to its own object.
class BenchBobber : public Script {
 public:
  void on_frame() {
    GameObject& o = game_object();
    Vec3 p = o.local_position();
    p.y += speed_ * delta_time();
    if (p.y > 1.0f || p.y < 0.0f) speed_ = -speed_;
    o.set_local_position(p);
    elapsed_ += delta_time();
  }
  static void describe(ClassBuilder<BenchBobber>& c) { c.field("Speed", &BenchBobber::speed_); }

  // Public so that the virtual-call peer can start from and be checked against the same state.
  float speed_ = 0.5f;
  float elapsed_ = 0.0f;
};

// Counts the contact enters it hears, summed over every drifter.
uint64_t g_enters = 0;

// Drifts its object across the ground by a fixed amount each frame, bouncing off the edges of the area.
// The step does not depend on the frame time, so a frame with time stopped moves things just as far and
// differs from a normal one only by the contact pass.
class BenchDrifter : public Script {
 public:
  void on_frame() {
    GameObject& o = game_object();
    Vec3 p = o.local_position() + step_;
    for (int a : {0, 2}) {
      if (p[a] < 0.0f || p[a] > extent_) {
        step_[a] = -step_[a];
        p[a] = std::clamp(p[a], 0.0f, extent_);
      }
    }
    o.set_local_position(p);
  }
  void on_collision_enter(GameObject&) { ++g_enters; }
  void on_trigger_enter(GameObject&) { ++g_enters; }

  Vec3 step_{0.0f};
  float extent_ = 1.0f;
};

// What a level object's script refers to: objects, a list of them, a part of another object.
class BenchLinker : public Script {
 public:
  static void describe(ClassBuilder<BenchLinker>& c) {
    c.field("Target", &BenchLinker::target_)
        .field("Route", &BenchLinker::route_)
        .field("Body", &BenchLinker::body_)
        .field("Speed", &BenchLinker::speed_)
        .field("Label", &BenchLinker::label_);
  }

 private:
  Ref<GameObject> target_;
  List<Ref<GameObject>> route_;
  Ref<Collider> body_;
  float speed_ = 0.0f;
  std::string label_;
};

void register_bench_classes() {
  register_class<BenchBobber>("BenchBobber");
  register_class<BenchDrifter>("BenchDrifter");
  register_class<BenchLinker>("BenchLinker");
}

// One scene per size for the whole run; see the top of the file. Engines run the class resets of the
// registry when they go, so the registry is brought up before the first kept scene and outlives them all.
template <class Scene>
Scene& scene_of_size(int64_t n) {
  register_bench_classes();
  static std::map<int64_t, std::unique_ptr<Scene>> scenes;
  std::unique_ptr<Scene>& s = scenes[n];
  if (!s) s = std::make_unique<Scene>(static_cast<std::size_t>(n));
  return *s;
}

// ---------------------------------------------------------------------------------------------------
// Frame step

// `scripted` of the `n` objects carry a frame hook; the rest are plain objects the frame must not visit.
struct FrameScene {
  FrameScene(std::size_t n, std::size_t scripted) {
    for (std::size_t i = 0; i < n; ++i) {
      GameObject& o = engine.create_object(fmt::format("obj{}", i));
      o.set_local_position(Vec3(static_cast<float>(i % 1000), 0.5f, static_cast<float>(i / 1000)));
      if (i % (n / scripted) == 0) bobbers.push_back(&engine.add_script<BenchBobber>(o));
    }
    engine.step(kDt);  // creation hooks and on_start, so the measured frames are steady-state
  }
  Engine engine;
  std::vector<BenchBobber*> bobbers;  // in frame order
};

struct AllScripted : FrameScene {
  explicit AllScripted(std::size_t n) : FrameScene(n, n) {}
};
struct OnePercentScripted : FrameScene {
  explicit OnePercentScripted(std::size_t n) : FrameScene(n, n / 100) {}
};

using bench::PeerBase;
using bench::PeerBobber;

// Copies the bobbers' state into peer objects, in frame order.
std::vector<std::unique_ptr<PeerBase>> peers_of(const FrameScene& scene) {
  std::vector<std::unique_ptr<PeerBase>> peers;
  for (const BenchBobber* b : scene.bobbers) {
    auto p = std::make_unique<PeerBobber>();
    p->position = b->game_object().local_position();
    p->speed = b->speed_;
    p->elapsed = b->elapsed_;
    peers.push_back(std::move(p));
  }
  return peers;
}

bool peers_agree(const FrameScene& scene, const std::vector<std::unique_ptr<PeerBase>>& peers) {
  for (std::size_t i = 0; i < peers.size(); ++i) {
    const auto& p = static_cast<const PeerBobber&>(*peers[i]);
    const BenchBobber& b = *scene.bobbers[i];
    if (p.position != b.game_object().local_position() || p.speed != b.speed_ || p.elapsed != b.elapsed_)
      return false;
  }
  return true;
}

template <class Scene>
void run_frames(benchmark::State& state, std::size_t scripted) {
  Scene& scene = scene_of_size<Scene>(state.range(0));
  Engine& engine = scene.engine;
  std::vector<std::unique_ptr<PeerBase>> peers = peers_of(scene);
  double total = 0.0, peer = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    engine.step(kDt);
    const auto t1 = Clock::now();
    for (const auto& p : peers) p->update(kDt);
    const auto t2 = Clock::now();
    state.SetIterationTime(seconds_between(t0, t1));
    total += seconds_between(t0, t1);
    peer += seconds_between(t1, t2);
  }
  if (!peers_agree(scene, peers)) state.SkipWithError("the virtual-call peer ended in another state");
  const double frames = static_cast<double>(state.iterations());
  state.counters["scripted"] = static_cast<double>(scripted);
  state.counters["ns_per_scripted"] = total * 1e9 / (frames * static_cast<double>(scripted));
  state.counters["virtual_ns"] = peer * 1e9 / (frames * static_cast<double>(scripted));
  state.counters["vs_virtual"] = total / peer;
}

void BM_FrameStep(benchmark::State& state) {
  run_frames<AllScripted>(state, static_cast<std::size_t>(state.range(0)));
}
BENCHMARK(BM_FrameStep)
    ->ArgName("objects")
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.3);

// The frame walks only the scripts with a frame hook, so a big scene with few of them costs what the
// small all-scripted one does.
void BM_FrameStepOnePercentScripted(benchmark::State& state) {
  run_frames<OnePercentScripted>(state, static_cast<std::size_t>(state.range(0) / 100));
}
BENCHMARK(BM_FrameStepOnePercentScripted)
    ->ArgName("objects")
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.3);

// ---------------------------------------------------------------------------------------------------
// Lookup by tag

constexpr const char* kSharedTags[] = {"Enemy", "Pickup", "Checkpoint", "Road"};

// Most objects have a tag of their own; every tenth shares one of a few common tags.
struct TagScene {
  explicit TagScene(std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      std::string tag = i % 10 == 0 ? kSharedTags[(i / 10) % 4] : fmt::format("Unit{}", i);
      engine.create_object(fmt::format("obj{}", i), std::move(tag));
    }
    engine.activate_constructed();
    std::mt19937 rng(7);
    std::uniform_int_distribution<std::size_t> pick(0, n - 1);
    for (std::size_t i = 0; i < kQueries; ++i) {
      std::size_t k = pick(rng);
      if (k % 10 == 0) ++k;  // an object with a tag of its own
      distinct.push_back(fmt::format("Unit{}", k));
      missing.push_back(fmt::format("Gone{}", k));
    }
  }
  static constexpr std::size_t kQueries = 4096;  // a power of two, for the index mask
  Engine engine;
  std::vector<std::string> distinct;
  std::vector<std::string> missing;
};

// range(1): 0 a tag one object has, 1 a tag a tenth of the scene shares, 2 a tag nobody has.
void BM_FindWithTag(benchmark::State& state) {
  TagScene& scene = scene_of_size<TagScene>(state.range(0));
  const std::vector<std::string> shared(kSharedTags, kSharedTags + 4);
  const std::vector<std::string>& queries = state.range(1) == 0   ? scene.distinct
                                            : state.range(1) == 1 ? shared
                                                                  : scene.missing;
  std::vector<std::string_view> views(queries.begin(), queries.end());
  const std::size_t mask = views.size() - 1;
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(scene.engine.find_with_tag(views[i++ & mask]));
}
BENCHMARK(BM_FindWithTag)
    ->ArgNames({"objects", "kind"})
    ->ArgsProduct({{1'000, 100'000}, {0, 1, 2}})
    ->MinTime(0.2);

// ---------------------------------------------------------------------------------------------------
// Contacts

// Moving boxes and spheres scattered over a square whose area grows with the count, so each collider
// overlaps a handful of others at every size. A quarter have rigid bodies, a tenth are triggers.
struct ContactScene {
  static constexpr float kPerSquareMetre = 1.0f;

  explicit ContactScene(std::size_t n) {
    const float extent = std::sqrt(static_cast<float>(n) / kPerSquareMetre);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<const GameObject*> objects;
    for (std::size_t i = 0; i < n; ++i) {
      GameObject& o = engine.create_object(fmt::format("c{}", i));
      objects.push_back(&o);
      o.set_local_position(Vec3(unit(rng) * extent, unit(rng) * 1.5f, unit(rng) * extent));
      o.set_local_rotation(from_euler_degrees(Vec3(0.0f, unit(rng) * 360.0f, 0.0f)));
      Collider& c = o.add<Collider>();
      if (unit(rng) < 0.5f) {
        c.shape = Collider::Shape::kSphere;
        c.radius = 0.3f + 0.5f * unit(rng);
      } else {
        c.size = Vec3(0.6f) + Vec3(unit(rng), unit(rng), unit(rng));
      }
      c.trigger = unit(rng) < 0.1f;
      if (unit(rng) < 0.25f) o.add<RigidBody>().kinematic = true;  // its drifter moves it
      BenchDrifter& d = engine.add_script<BenchDrifter>(o);
      const float heading = unit(rng) * 6.2831853f;
      const float speed = (0.5f + 1.5f * unit(rng)) * kDt;  // 0.5 to 2 m/s
      d.step_ = Vec3(std::cos(heading) * speed, 0.0f, std::sin(heading) * speed);
      d.extent_ = extent;
    }
    count_overlaps(objects);
    // On the first frame every overlapping pair is new, so its enters count the overlaps that matter.
    g_enters = 0;
    engine.step(kDt);
    pairs_at_start = g_enters / 2;
  }

  // What a sweep on x has to look at: pairs whose bounds overlap on x, and those that overlap on all
  // three axes. Computed here from the placements, since the contact world does not publish it.
  void count_overlaps(const std::vector<const GameObject*>& objects) {
    struct Box {
      Vec3 lo, hi;
    };
    std::vector<Box> boxes;
    for (const GameObject* o : objects) {
      const Collider& c = o->get<Collider>();
      const Vec3 centre = o->position() + o->rotation() * c.center;
      Vec3 extent(c.radius);
      if (c.shape == Collider::Shape::kBox) {
        const glm::mat3 m = glm::mat3_cast(o->rotation());
        extent = glm::abs(m[0]) * (c.size.x * 0.5f) + glm::abs(m[1]) * (c.size.y * 0.5f) +
                 glm::abs(m[2]) * (c.size.z * 0.5f);
      }
      boxes.push_back({centre - extent, centre + extent});
    }
    std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.lo.x < b.lo.x; });
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const Box& p = boxes[i];
      for (std::size_t j = i + 1; j < boxes.size() && boxes[j].lo.x <= p.hi.x; ++j) {
        const Box& q = boxes[j];
        ++x_overlaps;
        if (q.lo.y <= p.hi.y && p.lo.y <= q.hi.y && q.lo.z <= p.hi.z && p.lo.z <= q.hi.z) ++box_overlaps;
      }
    }
  }

  // The contact pass over thousands of drifting colliders; the dynamics world is measured on a level of
  // its own (bench/dynamics_bench.cpp), and here would move every solid in its broad phase as well.
  Engine engine{without_dynamics()};
  uint64_t pairs_at_start = 0;
  uint64_t x_overlaps = 0;
  uint64_t box_overlaps = 0;
};

// Each iteration is a normal frame (timed) and a frame with time stopped, which skips the contact pass
// but runs the same hooks; their difference is what the contact pass costs.
void BM_ContactFrame(benchmark::State& state) {
  ContactScene& scene = scene_of_size<ContactScene>(state.range(0));
  Engine& engine = scene.engine;
  double with_contacts = 0.0, without = 0.0;
  const uint64_t enters_before = g_enters;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    engine.step(kDt);
    const auto t1 = Clock::now();
    engine.step(0.0f);
    const auto t2 = Clock::now();
    state.SetIterationTime(seconds_between(t0, t1));
    with_contacts += seconds_between(t0, t1);
    without += seconds_between(t1, t2);
  }
  const double frames = static_cast<double>(state.iterations());
  const double n = static_cast<double>(state.range(0));
  state.counters["contacts_us"] = (with_contacts - without) * 1e6 / frames;
  state.counters["no_contacts_us"] = without * 1e6 / frames;
  state.counters["bounds_touching"] = 2.0 * static_cast<double>(scene.box_overlaps) / n;
  state.counters["touching_with_body"] = 2.0 * static_cast<double>(scene.pairs_at_start) / n;
  state.counters["x_overlaps"] = 2.0 * static_cast<double>(scene.x_overlaps) / n;
  state.counters["enters_per_frame"] = static_cast<double>(g_enters - enters_before) / 2.0 / frames;
}
BENCHMARK(BM_ContactFrame)
    ->ArgName("colliders")
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.3);

// ---------------------------------------------------------------------------------------------------
// Scene loading

// A level-like scene file: a fifth of the objects are roots with four children each; every object has a
// label, a collider and a script whose fields refer to other objects and to another object's collider.
std::string make_scene_text(std::size_t n) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<std::size_t> any(0, n - 1);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::string out =
      R"({"materials": [{"id": "ground", "name": "Ground", "renderQueue": 2000}], "objects": [)";
  out.reserve(n * 520);
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) out += ",\n";
    const std::string parent = i % 5 == 0 ? "null" : fmt::format("\"o{}\"", i - i % 5);
    const std::string tag = i % 10 == 0 ? kSharedTags[(i / 10) % 4] : fmt::format("Unit{}", i);
    out += fmt::format(
        R"({{"id": "o{}", "name": "Object {}", "tag": "{}", "parent": {}, "position": [{:.3f}, {:.3f}, {:.3f}], )"
        R"("rotation": [0, {:.1f}, 0], "parts": [{{"type": "Text", "text": "Label {}"}}, )",
        i, i, tag, parent, unit(rng) * 500.0f, unit(rng), unit(rng) * 500.0f, unit(rng) * 360.0f, i);
    if (i % 2 == 0) {
      out += fmt::format(R"({{"type": "Collider", "shape": "box", "size": [{:.2f}, 1, {:.2f}]}}, )",
                         0.5f + unit(rng), 0.5f + unit(rng));
    } else {
      out += fmt::format(R"({{"type": "Collider", "shape": "sphere", "radius": {:.2f}, "trigger": true}}, )",
                         0.3f + unit(rng));
    }
    if (i % 4 == 0) out += R"({"type": "RigidBody", "kinematic": false}, )";
    out += fmt::format(
        R"({{"type": "BenchLinker", "fields": {{"Target": "o{}", "Route": ["o{}", "o{}", "o{}"], "Body": "o{}", )"
        R"("Speed": {:.2f}, "Label": "unit {}"}}}}]}})",
        any(rng), any(rng), any(rng), any(rng), any(rng), unit(rng) * 10.0f, i);
  }
  out += "]}";
  return out;
}

struct SceneText {
  explicit SceneText(std::size_t n) : text(make_scene_text(n)) {}
  std::string text;
};

// simdjson's DOM parse of the same text, the floor the loader is measured against; it must see as many
// objects as the engine built.
double simdjson_parse_seconds(const std::string& text, std::size_t& objects) {
  static simdjson::dom::parser parser;  // keeps its buffers from one run to the next, as it is meant to
  const simdjson::padded_string padded(text);
  const auto t0 = Clock::now();
  simdjson::dom::element doc = parser.parse(padded);
  const auto t1 = Clock::now();
  objects = simdjson::dom::array(doc["objects"]).size();
  return seconds_between(t0, t1);
}

void BM_SceneLoad(benchmark::State& state) {
  const std::string& text = scene_of_size<SceneText>(state.range(0)).text;
  double parse = 0.0, build = 0.0, activate = 0.0, peer = 0.0;
  for (auto _ : state) {
    std::size_t peer_objects = 0;
    peer += simdjson_parse_seconds(text, peer_objects);
    auto engine = std::make_unique<Engine>();
    const auto t0 = Clock::now();
    auto file = SceneFile::from_text(text, "bench.json");
    const auto t1 = Clock::now();
    file->instantiate(*engine);
    const auto t2 = Clock::now();
    engine->activate_constructed();
    const auto t3 = Clock::now();
    state.SetIterationTime(seconds_between(t0, t3));
    parse += seconds_between(t0, t1);
    build += seconds_between(t1, t2);
    activate += seconds_between(t2, t3);
    if (engine->object_count() != static_cast<std::size_t>(state.range(0)) ||
        peer_objects != engine->object_count())
      state.SkipWithError("objects missing");
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["parse_ms"] = parse * 1e3 / runs;
  state.counters["build_ms"] = build * 1e3 / runs;
  state.counters["activate_ms"] = activate * 1e3 / runs;
  state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
  state.counters["simdjson_ms"] = peer * 1e3 / runs;
  state.counters["vs_simdjson"] = (parse + build + activate) / peer;
}
BENCHMARK(BM_SceneLoad)
    ->ArgName("objects")
    ->Arg(1'000)
    ->Arg(10'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.3);

}  // namespace
}  // namespace convoy
