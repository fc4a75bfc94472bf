#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include "store/progress_store.h"

namespace convoy {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A database file in a folder of its own, removed when the benchmark ends.
class BenchFile {
 public:
  BenchFile() {
    static std::atomic<int> counter{0};
    dir_ = fs::temp_directory_path() / fmt::format("convoy-store-bench-{}-{}", ::getpid(), counter++);
    fs::create_directories(dir_);
  }
  ~BenchFile() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  fs::path file() const { return dir_ / "progress.db"; }

 private:
  fs::path dir_;
};

void PrintError(const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); }

// A store holding as many keys as a game's progress might, so lookups do not run in an empty table.
std::unique_ptr<ProgressStore> MakeStore(bool file_backed, const BenchFile& file) {
  auto store = file_backed ? ProgressStore::open(file.file(), PrintError) : std::make_unique<ProgressStore>();
  for (int i = 0; i < 500; ++i) {
    store->set_int(fmt::format("mission.{}.stars", i), i);
    store->set_float(fmt::format("mission.{}.best_time", i), static_cast<float>(i) * 1.5f);
  }
  store->end_frame();
  store->flush();
  return store;
}

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// Reports the spread of per-frame times as counters, since the mean hides the frames that hitch.
void ReportDistribution(benchmark::State& state, std::vector<double>& us) {
  std::sort(us.begin(), us.end());
  state.counters["median_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[us.size() * 99 / 100];
  state.counters["p999_us"] = us[us.size() * 999 / 1000];
  state.counters["max_us"] = us.back();
  state.counters["mean_us"] = std::accumulate(us.begin(), us.end(), 0.0) / static_cast<double>(us.size());
  state.counters["frames"] = static_cast<double>(us.size());
}

void SpinFor(std::chrono::microseconds work) {
  const auto until = Clock::now() + work;
  while (Clock::now() < until) {
  }
}

void BM_StoreGetInt(benchmark::State& state) {
  BenchFile file;
  auto store = MakeStore(state.range(0) != 0, file);
  const std::string_view key = "mission.42.stars";
  for (auto _ : state) benchmark::DoNotOptimize(store->get_int(key));
}
BENCHMARK(BM_StoreGetInt)->ArgName("file_backed")->Arg(0)->Arg(1);

void BM_StoreSetFloat(benchmark::State& state) {
  BenchFile file;
  auto store = MakeStore(state.range(0) != 0, file);
  const std::string_view key = "mission.42.best_time";
  float value = 0.0f;
  for (auto _ : state) {
    value += 1.0f;  // a new value each time, so every call is a real change
    store->set_float(key, value);
  }
  store->end_frame();
}
BENCHMARK(BM_StoreSetFloat)->ArgName("file_backed")->Arg(0)->Arg(1);

constexpr std::array<std::string_view, 6> kSixKeys = {"player.x",   "player.y",     "player.z",
                                                      "camera.yaw", "camera.pitch", "odometer"};

// The game thread's cost of end_frame after six floats changed, per frame. range(0) is the simulated game
// work between frames in microseconds: 0 hands frames over as fast as possible, so the writer is always busy.
void BM_StoreEndFrameSixFloats(benchmark::State& state) {
  constexpr int kFrames = 100'000;
  const std::chrono::microseconds work(state.range(0));
  BenchFile file;
  auto store = MakeStore(true, file);
  std::vector<double> us;
  us.reserve(kFrames);
  const uint64_t commits_before = store->commits();
  for (auto _ : state) {
    for (int frame = 0; frame < kFrames; ++frame) {
      for (size_t k = 0; k < kSixKeys.size(); ++k) {
        store->set_float(kSixKeys[k], static_cast<float>(frame) + static_cast<float>(k) * 0.25f);
      }
      const auto start = Clock::now();
      store->end_frame();
      us.push_back(Micros(Clock::now() - start));
      SpinFor(work);
    }
    store->flush();
  }
  ReportDistribution(state, us);
  // Fewer commits than frames means the writer folded frames that arrived while it was busy.
  state.counters["commits"] = static_cast<double>(store->commits() - commits_before);
}
BENCHMARK(BM_StoreEndFrameSixFloats)
    ->ArgName("work_us")
    ->Arg(0)
    ->Arg(50)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// How long after end_frame a value is committed. range(0) = 0 watches the commit counter (the writer's own
// latency), 1 waits in flush (what a caller that must know sees, including the wake-up back). range(1) is the
// game time per frame in microseconds: 100 keeps the writer busy, so the frame after each checkpoint waits
// for it; 16667 is a 60 Hz game, whose frame gaps are long enough to hide the checkpoints.
void BM_StoreCommitLatency(benchmark::State& state) {
  const bool use_flush = state.range(0) != 0;
  const std::chrono::microseconds frame(state.range(1));
  const int samples = static_cast<int>(std::min<int64_t>(5'000, 10'000'000 / state.range(1)));
  BenchFile file;
  auto store = MakeStore(true, file);
  std::vector<double> us;
  us.reserve(static_cast<size_t>(samples));
  for (auto _ : state) {
    for (int sample = 0; sample < samples; ++sample) {
      for (size_t k = 0; k < kSixKeys.size(); ++k)
        store->set_float(kSixKeys[k], static_cast<float>(sample + k));
      const uint64_t before = store->commits();
      const auto start = Clock::now();
      store->end_frame();
      if (use_flush) {
        store->flush();
      } else {
        while (store->commits() == before) {
        }
      }
      us.push_back(Micros(Clock::now() - start));
      std::this_thread::sleep_until(start + frame);
    }
  }
  ReportDistribution(state, us);
}
BENCHMARK(BM_StoreCommitLatency)
    ->ArgNames({"flush", "frame_us"})
    ->Args({0, 100})
    ->Args({1, 100})
    ->Args({0, 16667})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// For comparison: committing six values on the game thread itself, once per frame. range(0) is SQLite's
// synchronous level (1 = NORMAL as the store uses, 2 = FULL, which syncs every commit).
void BM_StoreDirectSqliteSixValues(benchmark::State& state) {
  const int frames = state.range(0) == 1 ? 20'000 : 2'000;
  BenchFile file;
  sqlite3* db = nullptr;
  sqlite3_open(file.file().c_str(), &db);
  const std::string setup = fmt::format(
      "PRAGMA journal_mode=WAL; PRAGMA synchronous={};"
      "CREATE TABLE progress(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value NOT NULL) "
      "WITHOUT ROWID",
      state.range(0));
  sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr);
  sqlite3_stmt* upsert = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO progress VALUES(?1, 'float', ?2) "
                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                     -1, &upsert, nullptr);
  std::vector<double> us;
  us.reserve(static_cast<size_t>(frames));
  for (auto _ : state) {
    for (int frame = 0; frame < frames; ++frame) {
      const auto start = Clock::now();
      sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
      for (size_t k = 0; k < kSixKeys.size(); ++k) {
        sqlite3_bind_text(upsert, 1, kSixKeys[k].data(), static_cast<int>(kSixKeys[k].size()), SQLITE_STATIC);
        sqlite3_bind_double(upsert, 2, static_cast<double>(frame) + static_cast<double>(k) * 0.25);
        sqlite3_step(upsert);
        sqlite3_reset(upsert);
      }
      if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        break;
      }
      us.push_back(Micros(Clock::now() - start));
    }
  }
  sqlite3_finalize(upsert);
  sqlite3_close(db);
  if (!us.empty()) ReportDistribution(state, us);
}
BENCHMARK(BM_StoreDirectSqliteSixValues)
    ->ArgName("synchronous")
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Frames that each change `keys`, made durable: a set of each, the frame's end, and the caller waiting in
// `flush` until it is committed; beside SQLite writing the same values with a prepared one-row upsert per
// key in one transaction committed on the calling thread (WAL, synchronous=NORMAL). With `same_rows` the
// peer's table first holds the rows MakeStore fills ours with, so that a batch dirties as many pages on
// each side. Both sides alternate in one loop so that they see the same machine; every value is read
// back from both files afterwards.
void durable_writes_vs_sqlite(benchmark::State& state, const std::vector<std::string>& keys, bool same_rows) {
  BenchFile ours_file, peer_file;
  sqlite3* db = nullptr;
  sqlite3_open(peer_file.file().c_str(), &db);
  sqlite3_exec(db,
               "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
               "CREATE TABLE progress(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* upsert = nullptr;
  sqlite3_prepare_v2(
      db, "INSERT INTO progress VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value", -1,
      &upsert, nullptr);
  auto write_peer = [&](const std::string& key, double value) {
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_double(upsert, 2, value);
    sqlite3_step(upsert);
    sqlite3_reset(upsert);
  };
  if (same_rows) {
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < 500; ++i) {
      for (const std::string& key :
           {fmt::format("mission.{}.stars", i), fmt::format("mission.{}.best_time", i)})
        write_peer(key, static_cast<double>(i));
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  const size_t count = keys.size();
  float base = 0.0f;
  double ours = 0.0, peer = 0.0;
  {
    std::unique_ptr<ProgressStore> store = MakeStore(true, ours_file);
    for (auto _ : state) {
      base += 1.0f;
      const auto t0 = Clock::now();
      for (size_t i = 0; i < count; ++i) store->set_float(keys[i], base + static_cast<float>(i));
      store->end_frame();
      store->flush();
      const auto t1 = Clock::now();
      sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
      for (size_t i = 0; i < count; ++i)
        write_peer(keys[i], static_cast<double>(base + static_cast<float>(i)));
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
      const auto t2 = Clock::now();
      ours += std::chrono::duration<double>(t1 - t0).count();
      peer += std::chrono::duration<double>(t2 - t1).count();
      state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
  }
  sqlite3_finalize(upsert);
  sqlite3_stmt* read = nullptr;
  sqlite3_prepare_v2(db, "SELECT value FROM progress WHERE key = ?1", -1, &read, nullptr);
  const std::unique_ptr<ProgressStore> reopened = ProgressStore::open(ours_file.file(), PrintError);
  size_t agree = 0;
  for (size_t i = 0; i < count; ++i) {
    const float expected = base + static_cast<float>(i);
    sqlite3_bind_text(read, 1, keys[i].data(), static_cast<int>(keys[i].size()), SQLITE_STATIC);
    const bool peer_ok =
        sqlite3_step(read) == SQLITE_ROW && static_cast<float>(sqlite3_column_double(read, 0)) == expected;
    sqlite3_reset(read);
    if (peer_ok && reopened->get_float(keys[i]) == expected) ++agree;
  }
  sqlite3_finalize(read);
  sqlite3_close(db);
  if (agree != count) state.SkipWithError("a value read back differs from the last one written");
  const double n = static_cast<double>(state.iterations());
  state.counters["sqlite_us"] = peer * 1e6 / n;
  state.counters["vs_sqlite"] = ours / peer;
}

// One durable write.
void BM_StoreDurableWriteVsSqlite(benchmark::State& state) {
  durable_writes_vs_sqlite(state, {"coins"}, false);
}
BENCHMARK(BM_StoreDurableWriteVsSqlite)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(0.5);

// A frame that changes range(0) distinct keys.
void BM_StoreBatchWriteVsSqlite(benchmark::State& state) {
  std::vector<std::string> keys;
  for (int64_t i = 0; i < state.range(0); ++i) keys.push_back(fmt::format("batch.{}.value", i));
  durable_writes_vs_sqlite(state, keys, true);
}
BENCHMARK(BM_StoreBatchWriteVsSqlite)
    ->ArgName("keys")
    ->Arg(100)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5);

}  // namespace
}  // namespace convoy
