// Contacts beside Bullet's broad phases: the same moving boxes, the same bounds every frame, and a check
// that both find the same touching pairs.
//
// Each box carries its own rigid body and stays axis-aligned, so bounds that overlap are a contact and
// the pairs of a broad phase are directly comparable with ours. The boxes are moved outside the timed
// part; the engine's frame (which has no scripts here) is timed against Bullet's `setAabb` for every box
// followed by `calculateOverlappingPairs`.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btAxisSweep3.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "runtime/engine.h"

namespace convoy {
namespace {

using Clock = std::chrono::steady_clock;
constexpr float kDt = 1.0f / 60.0f;
using PairList = std::vector<std::pair<uint32_t, uint32_t>>;  // box indices, smaller first, sorted

// The boxes and their motion, shared by the engine and the peers so that every side sees the same
// bounds in every frame.
struct Boxes {
  explicit Boxes(std::size_t n) : extent(std::sqrt(static_cast<float>(n))) {
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (std::size_t i = 0; i < n; ++i) {
      centre.emplace_back(unit(rng) * extent, unit(rng) * 1.5f, unit(rng) * extent);
      half.push_back((Vec3(0.6f) + Vec3(unit(rng), unit(rng), unit(rng))) * 0.5f);
      const float heading = unit(rng) * 6.2831853f;
      const float speed = (0.5f + 1.5f * unit(rng)) * kDt;  // 1 to 3 cm a frame
      step.emplace_back(std::cos(heading) * speed, 0.0f, std::sin(heading) * speed);
    }
  }
  void move() {
    for (std::size_t i = 0; i < centre.size(); ++i) {
      Vec3 p = centre[i] + step[i];
      for (int a : {0, 2}) {
        if (p[a] < 0.0f || p[a] > extent) {
          step[i][a] = -step[i][a];
          p[a] = std::clamp(p[a], 0.0f, extent);
        }
      }
      centre[i] = p;
    }
  }
  float extent;
  std::vector<Vec3> centre, half, step;
};

struct ConvoySide {
  explicit ConvoySide(const Boxes& boxes) {
    for (std::size_t i = 0; i < boxes.centre.size(); ++i) {
      GameObject& o = engine.create_object(fmt::format("b{}", i));
      Collider& c = o.add<Collider>();
      c.size = boxes.half[i] * 2.0f;
      o.add<RigidBody>().kinematic = true;  // placed by the benchmark each frame
      objects.push_back(&o);
      index_of[c.uid()] = static_cast<uint32_t>(i);
    }
    place(boxes);
  }
  void place(const Boxes& boxes) {
    for (std::size_t i = 0; i < objects.size(); ++i) objects[i]->set_local_position(boxes.centre[i]);
  }
  PairList pairs() const {
    PairList out;
    for (auto [a, b] : engine.contacts().touching()) {
      const uint32_t x = index_of.at(a), y = index_of.at(b);
      out.emplace_back(std::min(x, y), std::max(x, y));
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  // The contact pass against Bullet's broad phases: the dynamics world (which would move every box in a
  // broad phase of its own) is off.
  Engine engine{without_dynamics()};
  std::vector<GameObject*> objects;
  std::map<uint32_t, uint32_t> index_of;
};

// One of Bullet's broad phases over the same boxes.
struct BulletSide {
  BulletSide(const Boxes& boxes, bool sweep) {
    const btVector3 lo(-2.0f, -2.0f, -2.0f), hi(boxes.extent + 2.0f, 4.0f, boxes.extent + 2.0f);
    // The 32-bit sweep: the 16-bit one holds at most 16,384 proxies.
    if (sweep)
      broadphase =
          std::make_unique<bt32BitAxisSweep3>(lo, hi, static_cast<unsigned>(boxes.centre.size() + 8));
    else
      broadphase = std::make_unique<btDbvtBroadphase>();
    for (std::size_t i = 0; i < boxes.centre.size(); ++i) {
      const auto [bl, bh] = aabb(boxes, i);
      proxies.push_back(broadphase->createProxy(bl, bh, 0, reinterpret_cast<void*>(i), 1, 1, nullptr));
    }
    broadphase->calculateOverlappingPairs(nullptr);
  }
  static std::pair<btVector3, btVector3> aabb(const Boxes& boxes, std::size_t i) {
    const Vec3 l = boxes.centre[i] - boxes.half[i], h = boxes.centre[i] + boxes.half[i];
    return {btVector3(l.x, l.y, l.z), btVector3(h.x, h.y, h.z)};
  }
  void update(const Boxes& boxes) {
    for (std::size_t i = 0; i < proxies.size(); ++i) {
      const auto [bl, bh] = aabb(boxes, i);
      broadphase->setAabb(proxies[i], bl, bh, nullptr);
    }
    broadphase->calculateOverlappingPairs(nullptr);
  }
  // Bullet's pairs whose exact bounds overlap: the tree keeps fattened bounds and the sweep quantised
  // ones, so each may hold a few near misses that its narrow phase would drop.
  PairList pairs() {
    PairList out;
    btOverlappingPairCache* cache = broadphase->getOverlappingPairCache();
    for (int k = 0; k < cache->getNumOverlappingPairs(); ++k) {
      const btBroadphasePair& p = cache->getOverlappingPairArray()[k];
      const btBroadphaseProxy* a = p.m_pProxy0;
      const btBroadphaseProxy* b = p.m_pProxy1;
      if (!TestAabbAgainstAabb2(a->m_aabbMin, a->m_aabbMax, b->m_aabbMin, b->m_aabbMax)) continue;
      const auto x = static_cast<uint32_t>(reinterpret_cast<std::uintptr_t>(a->m_clientObject));
      const auto y = static_cast<uint32_t>(reinterpret_cast<std::uintptr_t>(b->m_clientObject));
      out.emplace_back(std::min(x, y), std::max(x, y));
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  std::unique_ptr<btBroadphaseInterface> broadphase;
  std::vector<btBroadphaseProxy*> proxies;
};

// One run of frames of every side on its own copy of the motion, frame times kept apart.
struct Comparison {
  explicit Comparison(std::size_t n)
      : boxes_c(n), boxes_s(n), boxes_d(n), convoy(boxes_c), sweep(boxes_s, true), tree(boxes_d, false) {
    convoy.engine.step(kDt);
  }
  Boxes boxes_c, boxes_s, boxes_d;
  ConvoySide convoy;
  BulletSide sweep, tree;
};

Comparison& comparison_of_size(int64_t n) {
  static std::map<int64_t, std::unique_ptr<Comparison>> all;
  std::unique_ptr<Comparison>& c = all[n];
  if (!c) c = std::make_unique<Comparison>(static_cast<std::size_t>(n));
  return *c;
}

double seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Each iteration moves every box once and runs all three sides on the same bounds; the benchmark's time
// is ours, the peers' times and the ratios are counters. The pairs are compared after the last frame.
void BM_ContactsVsBullet(benchmark::State& state) {
  Comparison& c = comparison_of_size(state.range(0));
  double ours = 0.0, sweep = 0.0, tree = 0.0;
  for (auto _ : state) {
    c.boxes_c.move();
    c.convoy.place(c.boxes_c);
    const auto t0 = Clock::now();
    c.convoy.engine.step(kDt);
    const auto t1 = Clock::now();
    c.boxes_s.move();
    const auto t2 = Clock::now();
    c.sweep.update(c.boxes_s);
    const auto t3 = Clock::now();
    c.boxes_d.move();
    const auto t4 = Clock::now();
    c.tree.update(c.boxes_d);
    const auto t5 = Clock::now();
    state.SetIterationTime(seconds(t0, t1));
    ours += seconds(t0, t1);
    sweep += seconds(t2, t3);
    tree += seconds(t4, t5);
  }
  const PairList mine = c.convoy.pairs();
  const bool agree = mine == c.sweep.pairs() && mine == c.tree.pairs();
  if (!agree) state.SkipWithError("the broad phases found different pairs");
  const double frames = static_cast<double>(state.iterations());
  state.counters["pairs"] = static_cast<double>(mine.size());
  state.counters["sweep_us"] = sweep * 1e6 / frames;
  state.counters["dbvt_us"] = tree * 1e6 / frames;
  state.counters["vs_sweep"] = ours / sweep;
  state.counters["vs_dbvt"] = ours / tree;
}
BENCHMARK(BM_ContactsVsBullet)
    ->ArgName("boxes")
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5);

}  // namespace
}  // namespace convoy
