#include "store/progress_store.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>
#include "tests/support.h"

namespace convoy {
namespace {

using test::TempDir;

namespace fs = std::filesystem;

// Collects what a store reports.
struct Errors {
  std::vector<std::string> list;
  // The returned function keeps a pointer to this object, so an Errors must neither move nor be
  // destroyed before the store that calls it. Declared ahead of the store, it is destroyed after
  // it.
  StoreErrorSink sink() {
    return [this](const std::string& message) { list.push_back(message); };
  }
};

std::string ReadBytes(const fs::path& file) {
  // A file that cannot be opened reads as an empty string, which lets the tests ask for a -wal
  // companion that may not exist.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A plain SQLite connection, so tests check the file itself rather than the store's memory.
class RawDb {
 public:
  // SQLite creates the file when it does not exist, which MakeDatabase relies on.
  explicit RawDb(const fs::path& file) { EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK); }
  ~RawDb() { sqlite3_close(db_); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  // Runs several statements separated by semicolons and stops at the first error, whose code it
  // returns; result rows are dropped.
  int exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }

  // The first column of the first row.
  int64_t number(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
    sqlite3_step(statement);
    int64_t value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return value;
  }

  // Changes whenever another connection commits.
  int64_t data_version() { return number("PRAGMA data_version"); }

  // Sorted by key in byte order, the order entries() uses too, so results compare directly with
  // hand-written lists.
  std::vector<StoreEntry> rows() {
    std::vector<StoreEntry> result;
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, "SELECT key, type, value FROM progress ORDER BY key", -1, &statement,
                                 nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db_);
    while (sqlite3_step(statement) == SQLITE_ROW) {
      StoreEntry entry;
      entry.key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
      entry.is_float =
          std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1))) == "float";
      if (entry.is_float) {
        // SQLite keeps reals in 8 bytes and a float fits in one exactly, so the cast back loses
        // nothing.
        entry.float_value = static_cast<float>(sqlite3_column_double(statement, 2));
      } else {
        entry.int_value = sqlite3_column_int(statement, 2);
      }
      result.push_back(entry);
    }
    sqlite3_finalize(statement);
    return result;
  }

 private:
  sqlite3* db_ = nullptr;
};

// The value of the other type is set to 0, so that whole entries can be compared.
StoreEntry Int(std::string key, int32_t value) { return {std::move(key), false, value, 0.0f}; }
StoreEntry Float(std::string key, float value) { return {std::move(key), true, 0, value}; }

void Set(ProgressStore& store, const StoreEntry& entry) {
  if (entry.is_float) {
    store.set_float(entry.key, entry.float_value);
  } else {
    store.set_int(entry.key, entry.int_value);
  }
}

TEST(ProgressStoreMemory, UnsetAndOtherTypeKeysReadZeroAndWritesRetype) {
  ProgressStore store;
  EXPECT_EQ(store.get_int("missing"), 0);
  EXPECT_EQ(store.get_float("missing"), 0.0f);

  store.set_int("coins", 7);
  store.set_float("Coins", 1.5f);  // keys are case-sensitive
  EXPECT_EQ(store.get_int("coins"), 7);
  EXPECT_EQ(store.get_float("coins"), 0.0f);
  EXPECT_EQ(store.get_float("Coins"), 1.5f);
  EXPECT_EQ(store.get_int("Coins"), 0);
  // A view into a longer buffer must be looked up by its length, not up to a terminator.
  EXPECT_EQ(store.get_int(std::string_view("coinsXYZ").substr(0, 5)), 7);

  // Writing the other type replaces the entry: the int 7 is gone, and the later int 0 in turn
  // drops 2.5, so the float reads 0 again.
  store.set_float("coins", 2.5f);
  EXPECT_EQ(store.get_int("coins"), 0);
  EXPECT_EQ(store.get_float("coins"), 2.5f);
  store.set_int("coins", 0);
  EXPECT_EQ(store.get_float("coins"), 0.0f);
}

TEST(ProgressStoreMemory, EntriesAreSortedByKeyWithTheirTypes) {
  ProgressStore store;
  store.set_float("speed", 0.5f);
  store.set_int("b", 2);
  store.set_int("B", -1);
  store.set_float("a", 3.0f);
  store.set_int("a", 4);  // the latest type wins
  // The empty string is an ordinary key and sorts first; upper-case B (0x42) comes before
  // lower-case a (0x61).
  store.set_int("", 9);
  EXPECT_EQ(store.entries(),
            (std::vector{Int("", 9), Int("B", -1), Int("a", 4), Int("b", 2), Float("speed", 0.5f)}));
}

TEST(ProgressStoreMemory, NeverTouchesTheDisk) {
  TempDir dir;
  const fs::path previous = fs::current_path();
  fs::current_path(dir.path());  // anything written to a relative path would land here
  {
    // The inner scope destroys the store while the current folder is still the empty one, so a
    // write made by its destructor would be seen too.
    ProgressStore store;
    store.set_int("level", 2);
    store.end_frame();
    store.flush();
    EXPECT_FALSE(store.file_backed());
    EXPECT_TRUE(store.path().empty());
    EXPECT_EQ(store.get_int("level"), 2);
  }
  // The current folder belongs to the whole process, so it is put back before later tests run and
  // before TempDir goes away.
  fs::current_path(previous);
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// Every file test gets its own directory; the store's file sits in a folder that does not exist yet.
class ProgressStoreFile : public ::testing::Test {
 protected:
  // Each call opens the same file and appends to the same error list, so error counts add up
  // across reopenings. The stores are locals of the tests and are gone before the fixture's
  // members.
  std::unique_ptr<ProgressStore> Open() { return ProgressStore::open(file_, errors_.sink()); }

  TempDir dir_;
  // Members are initialised in the order they are declared, so dir_ has to come before file_.
  fs::path file_ = dir_ / "saves" / "progress.db";
  Errors errors_;
};

TEST_F(ProgressStoreFile, OpensWhenTheFileAndItsFolderDoNotExist) {
  auto store = Open();
  EXPECT_TRUE(store->file_backed());
  EXPECT_EQ(store->path(), file_);
  EXPECT_TRUE(store->entries().empty());
  EXPECT_TRUE(fs::exists(file_));
  EXPECT_TRUE(errors_.list.empty());
}

TEST_F(ProgressStoreFile, CommitsAFramesLatestValuesAndNothingWhenNothingChanged) {
  auto store = Open();
  store->set_int("level", 3);
  store->set_float("speed", 1.0f);
  store->set_float("speed", 2.0f);
  store->flush();
  EXPECT_EQ(store->commits(), 0u) << "values are handed over at the end of the frame, not when set";

  store->end_frame();
  // end_frame() only hands the changes to the writer; flush() returns once they are committed or
  // the attempt has failed, so the count can be read right after it.
  store->flush();
  EXPECT_EQ(store->commits(), 1u);
  RawDb watcher(file_);
  EXPECT_EQ(watcher.rows(), (std::vector{Int("level", 3), Float("speed", 2.0f)}));

  // The number has meaning only within one connection, so the same watcher stays open for all the
  // comparisons. It moves even if a commit rewrites equal values.
  const int64_t version = watcher.data_version();
  for (int frame = 0; frame < 5; ++frame) store->end_frame();
  store->set_int("level", 3);  // the value it already has
  store->set_float("speed", 2.0f);
  store->end_frame();
  store->flush();
  EXPECT_EQ(store->commits(), 1u);
  EXPECT_EQ(watcher.data_version(), version);

  store->set_float("speed", -0.0f);  // other bits than 0.0f, so a change
  store->end_frame();
  store->flush();
  EXPECT_EQ(store->commits(), 2u);
  EXPECT_NE(watcher.data_version(), version);
  // Compared as bits, because -0.0f == 0.0f is true. "level" sorts before "speed", so the float is
  // row 1.
  EXPECT_EQ(std::bit_cast<uint32_t>(watcher.rows()[1].float_value), std::bit_cast<uint32_t>(-0.0f));
  EXPECT_TRUE(errors_.list.empty());
}

TEST_F(ProgressStoreFile, ReopeningRestoresExactValues) {
  const std::vector<StoreEntry> values = {
      Int("int_zero", 0),  // a new key holding what an unset key reads must still be saved
      Int("int_negative", -123456),
      Int("int_min", std::numeric_limits<int32_t>::min()),
      Int("int_max", std::numeric_limits<int32_t>::max()),
      Float("float_zero", 0.0f),
      Float("float_negative_zero", -0.0f),
      Float("float_tenth", 0.1f),
      Float("float_negative", -273.15f),
      Float("float_max", FLT_MAX),
      Float("float_lowest", -FLT_MAX),
      Float("float_denormal", std::numeric_limits<float>::denorm_min()),
      Float("float_infinity", std::numeric_limits<float>::infinity()),
      Float("float_negative_infinity", -std::numeric_limits<float>::infinity()),
  };
  {
    auto store = Open();
    store->set_float("int_max", 1.0f);  // retyped below, so the file must hold the int
    store->end_frame();
    for (const StoreEntry& value : values) Set(*store, value);
    store->end_frame();
    // No flush: the destructor must save the frame.
  }
  auto store = Open();
  // The equal count shows that no key was added, and that the retyped int_max is one entry and not
  // two.
  ASSERT_EQ(store->entries().size(), values.size());
  for (const StoreEntry& value : values) {
    SCOPED_TRACE(value.key);
    if (value.is_float) {
      EXPECT_EQ(std::bit_cast<uint32_t>(store->get_float(value.key)),
                std::bit_cast<uint32_t>(value.float_value));
    } else {
      EXPECT_EQ(store->get_int(value.key), value.int_value);
      EXPECT_EQ(store->get_float(value.key), 0.0f);
    }
  }
  EXPECT_TRUE(errors_.list.empty());
}

// Nothing but the hand-over tells the writer there is work: a frame that finds it asleep wakes it, and one
// that comes while it lets frames gather after a commit goes out at the window's end, with no flush.
TEST_F(ProgressStoreFile, HandedOverFramesAreCommittedWithoutAFlush) {
  auto store = Open();
  auto committed = [&](uint64_t commits) {
    // Bounded, so a lost wake-up fails the test rather than hanging it.
    for (int tries = 0; tries < 1000 && store->commits() < commits; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return store->commits() >= commits;
  };
  store->set_int("level", 1);
  store->end_frame();
  ASSERT_TRUE(committed(1)) << "the frame that found the writer asleep";
  store->set_int("level", 2);
  store->end_frame();
  ASSERT_TRUE(committed(2)) << "the frame handed over while frames gather";
  EXPECT_EQ(RawDb(file_).rows(), (std::vector{Int("level", 2)}));
  EXPECT_TRUE(errors_.list.empty());
}

// Zero where the system does not list them (a build without threads has only the one).
size_t ThreadsOfThisProcess() {
  std::error_code ec;
  fs::directory_iterator tasks("/proc/self/task", ec);
  return ec ? 0 : static_cast<size_t>(std::distance(tasks, fs::directory_iterator()));
}

// For a platform without threads: no writer thread, each frame's changes committed on the game thread at
// its end, with the same retries (at the next frame) and checkpoints.
TEST_F(ProgressStoreFile, CommitsOnTheGameThreadWhenAskedToWithoutAWriterThread) {
  WriteBytes(dir_ / "saves", "a file, not a folder");  // cannot be saved at first
  const size_t threads = ThreadsOfThisProcess();
  auto store = ProgressStore::open(file_, errors_.sink(), StoreCommits::kOnGameThread);
  EXPECT_EQ(ThreadsOfThisProcess(), threads);
  store->set_int("level", 1);
  store->end_frame();
  EXPECT_EQ(store->commits(), 0u);
  ASSERT_EQ(errors_.list.size(), 1u);

  fs::remove(dir_ / "saves");
  store->set_float("speed", 2.5f);
  store->end_frame();
  EXPECT_EQ(store->commits(), 1u) << "committed at the end of the frame, with what failed before";
  EXPECT_EQ(RawDb(file_).rows(), (std::vector{Int("level", 1), Float("speed", 2.5f)}));

  const uintmax_t before = fs::file_size(file_);
  for (int frame = 0; frame < 300; ++frame) {
    store->set_int(fmt::format("a.key.long.enough.to.fill.pages.{:05}", frame), frame);
    store->end_frame();
  }
  EXPECT_EQ(store->commits(), 301u);
  EXPECT_GT(fs::file_size(file_), before) << "the WAL reaches the main file without a writer thread";
  EXPECT_EQ(errors_.list.size(), 1u);
}

TEST_F(ProgressStoreFile, KeepsUpWhenFramesOutpaceTheWriter) {
  constexpr int kFrames = 3000;
  {
    auto store = Open();
    for (int frame = 0; frame < kFrames; ++frame) {
      store->set_int(fmt::format("slot{}", frame % 7), frame);
      store->set_float("time", static_cast<float>(frame) * 0.5f);
      store->end_frame();
    }
    store->flush();
  }
  std::vector<StoreEntry> expected;
  for (int slot = 0; slot < 7; ++slot) {
    // The last frame that wrote this slot. For slot 4: (2999 - 4) % 7 = 6, so 2999 - 6 = 2993, and
    // 2993 % 7 is 4.
    const int last = kFrames - 1 - ((kFrames - 1 - slot) % 7);
    expected.push_back(Int(fmt::format("slot{}", slot), last));
  }
  expected.push_back(Float("time", static_cast<float>(kFrames - 1) * 0.5f));
  EXPECT_EQ(RawDb(file_).rows(), expected);
  EXPECT_TRUE(errors_.list.empty());
}

// A frame's batch is written in statements of several rows; sizes around their width, and a second frame that
// updates and retypes part of the first, must each be one commit whose every row reads back with a valid
// checksum.
TEST_F(ProgressStoreFile, FramesOfManyKeysAreOneCommitEachAndReadBack) {
  for (int keys : {1, 2, 63, 64, 65, 129, 300}) {
    SCOPED_TRACE(fmt::format("{} keys", keys));
    TempDir dir;
    const fs::path file = dir / "progress.db";
    std::vector<StoreEntry> expected;
    {
      Errors errors;
      auto store = ProgressStore::open(file, errors.sink());
      for (int i = 0; i < keys; ++i) {
        // Three digits with leading zeros make key order equal number order, so expected is
        // already sorted. Types are mixed: key 0 is the float 0, key 1 the int -7, key 3 the float
        // 1.5.
        expected.push_back(i % 3 == 0 ? Float(fmt::format("key.{:03}", i), static_cast<float>(i) * 0.5f)
                                      : Int(fmt::format("key.{:03}", i), i * -7));
      }
      for (const StoreEntry& entry : expected) Set(*store, entry);
      store->end_frame();
      store->flush();
      for (int i = 0; i < keys; i += 2) {
        // Every second key changes its type: key 0 turns from a float to the int 1000, key 2 from
        // the int -14 to the float -1.5. Key 0 exists at each size, so the second frame has
        // something to commit even with one key.
        expected[i] = expected[i].is_float ? Int(expected[i].key, i + 1000) : Float(expected[i].key, -1.5f);
        Set(*store, expected[i]);
      }
      store->end_frame();
      store->flush();
      EXPECT_EQ(store->commits(), 2u);
      EXPECT_EQ(RawDb(file).rows(), expected);
      EXPECT_TRUE(errors.list.empty());
    }
    Errors errors;
    // Reads the file through the store this time, so a row whose checksum does not match would
    // show up as an error.
    EXPECT_EQ(ProgressStore::open(file, errors.sink())->entries(), expected);
    EXPECT_TRUE(errors.list.empty()) << errors.list.front();
  }
}

// A game that flushes every frame commits on its own thread, so the writer never commits; the pages in the
// WAL must still reach the main file, or the WAL grows for as long as the game runs.
TEST_F(ProgressStoreFile, AGameThatFlushesEveryFrameIsStillCheckpointed) {
  auto store = Open();
  // In WAL mode commits go to the -wal file, and the main file grows only when a checkpoint copies
  // pages into it, so a size above this one proves a checkpoint.
  const uintmax_t empty = fs::file_size(file_);
  bool checkpointed = false;
  for (int frame = 0; frame < 5'000 && !checkpointed; ++frame) {
    store->set_int(fmt::format("a.key.long.enough.to.fill.pages.{:05}", frame), frame);
    store->end_frame();
    store->flush();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the gaps between frames
    checkpointed = fs::file_size(file_) > empty;
  }
  EXPECT_TRUE(checkpointed);
  EXPECT_TRUE(errors_.list.empty());
}

TEST_F(ProgressStoreFile, NaNStaysInMemoryAndIsReportedOnce) {
  auto store = Open();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The int changes in each frame, so saving goes on around the NaN: the file ends with 2 for
  // "fine" and no row for "broken", and the NaN set three times gives a single error.
  for (int frame = 0; frame < 3; ++frame) {
    store->set_float("broken", nan);
    store->set_int("fine", frame);
    store->end_frame();
  }
  store->flush();
  EXPECT_TRUE(std::isnan(store->get_float("broken")));
  EXPECT_EQ(RawDb(file_).rows(), (std::vector{Int("fine", 2)}));
  ASSERT_EQ(errors_.list.size(), 1u);
  EXPECT_NE(errors_.list[0].find("broken"), std::string::npos);
}

// Files the store set aside next to the original, companions excluded.
std::vector<fs::path> SetAside(const fs::path& file) {
  std::vector<fs::path> result;
  const std::string prefix = file.filename().string() + ".damaged-";
  // The folder must exist, or the iterator throws. The order of the results is unspecified, so a
  // test that expects several files has to sort what it reads.
  for (const auto& item : fs::directory_iterator(file.parent_path())) {
    const std::string name = item.path().filename().string();
    if (name.starts_with(prefix) && !name.ends_with("-wal") && !name.ends_with("-shm")) {
      result.push_back(item.path());
    }
  }
  return result;
}

TEST_F(ProgressStoreFile, SkipsUnusableRowsNamingEachKey) {
  struct BadRow {
    const char* key;
    const char* type;
    const char* value;
  };
  const BadRow bad_rows[] = {
      {"unknown_type", "'text'", "1"},       {"int_as_real", "'int'", "1.5"},
      {"int_as_text", "'int'", "'7'"},       {"int_too_big", "'int'", "4294967296"},
      {"float_as_int", "'float'", "3"},      {"float_as_blob", "'float'", "x'00'"},
      {"float_too_big", "'float'", "1e300"},
  };
  fs::create_directories(file_.parent_path());
  {
    RawDb raw(file_);
    // The store's own table (rows without a checksum are trusted in a sound file), with its type check
    // switched off so the bad rows get in.
    ASSERT_EQ(raw.exec("CREATE TABLE progress(key TEXT PRIMARY KEY NOT NULL, "
                       "type TEXT NOT NULL CHECK(type IN ('int','float')), value NOT NULL, "
                       "checksum INTEGER) WITHOUT ROWID;"
                       "PRAGMA ignore_check_constraints = ON;"
                       "INSERT INTO progress(key, type, value) VALUES('good_int', 'int', 5), "
                       "('good_float', 'float', 0.25)"),
              SQLITE_OK);
    for (const BadRow& row : bad_rows) {
      ASSERT_EQ(raw.exec(fmt::format("INSERT INTO progress(key, type, value) VALUES('{}', {}, {})", row.key,
                                     row.type, row.value)),
                SQLITE_OK);
    }
  }
  auto store = Open();
  EXPECT_EQ(store->entries(), (std::vector{Float("good_float", 0.25f), Int("good_int", 5)}));
  ASSERT_EQ(errors_.list.size(), std::size(bad_rows));
  for (const BadRow& row : bad_rows) {
    const std::string quoted = fmt::format("'{}'", row.key);
    EXPECT_EQ(
        std::count_if(errors_.list.begin(), errors_.list.end(),
                      [&](const std::string& error) { return error.find(quoted) != std::string::npos; }),
        1)
        << row.key;
  }
  EXPECT_TRUE(SetAside(file_).empty()) << "a file with some bad rows is still used";
}

void MakeDatabase(const fs::path& file, const char* sql) {
  // The connection is closed when this returns, so callers can read and patch the file's bytes
  // afterwards.
  RawDb raw(file);
  ASSERT_EQ(raw.exec(sql), SQLITE_OK);
}

TEST_F(ProgressStoreFile, SetsADamagedFileAsideAndStartsFresh) {
  struct Case {
    const char* name;
    void (*make)(const fs::path& file);
    // Whether a -wal file lies next to the damaged one and must be moved along with it.
    bool companions;
  };
  const Case cases[] = {
      {"garbage",
       [](const fs::path& file) { WriteBytes(file, std::string(3000, '\x5a') + "not a database"); }, false},
      {"garbage with WAL companions",
       [](const fs::path& file) {
         WriteBytes(file, "just some text, no database here\n");
         WriteBytes(fs::path(file) += "-wal", "stale wal");
         WriteBytes(fs::path(file) += "-shm", "stale shm");
       },
       true},
      {"corrupt header",
       [](const fs::path& file) {
         MakeDatabase(file,
                      "CREATE TABLE progress(key TEXT PRIMARY KEY, type TEXT, value); "
                      "INSERT INTO progress VALUES('level', 'int', 3)");
         std::string bytes = ReadBytes(file);
         bytes[16] = '\x00';  // page size 3 is not a power of two
         bytes[17] = '\x03';
         WriteBytes(file, bytes);
       },
       false},
      {"corrupt schema page",
       [](const fs::path& file) {
         MakeDatabase(file,
                      "CREATE TABLE progress(key TEXT PRIMARY KEY, type TEXT, value); "
                      "INSERT INTO progress VALUES('level', 'int', 3)");
         std::string bytes = ReadBytes(file);
         // Page 1 starts with the 100-byte database header, so its b-tree type is at offset 100.
         bytes[100] = '\x07';  // not a b-tree page type
         WriteBytes(file, bytes);
       },
       false},
      {"table without the expected columns",
       [](const fs::path& file) {
         MakeDatabase(
             file, "CREATE TABLE progress(name TEXT, amount INTEGER); INSERT INTO progress VALUES('a', 1)");
       },
       false},
      {"table without a unique key",
       [](const fs::path& file) {
         MakeDatabase(file,
                      "CREATE TABLE progress(key TEXT, type TEXT, value); "
                      "INSERT INTO progress VALUES('level', 'int', 3)");
       },
       false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    TempDir dir;
    const fs::path file = dir / "progress.db";
    test.make(file);
    // Read before the store opens, because opening moves the file away and puts a new one in its
    // place.
    const std::string bytes = ReadBytes(file);
    const std::string wal = ReadBytes(fs::path(file) += "-wal");
    Errors errors;
    {
      auto store = ProgressStore::open(file, errors.sink());
      // Some of these files hold a readable row, but without a checksum, so nothing is carried
      // over.
      EXPECT_TRUE(store->entries().empty());
      ASSERT_EQ(SetAside(file).size(), 1u);
      const fs::path aside = SetAside(file)[0];
      EXPECT_EQ(ReadBytes(aside), bytes) << "the damaged file must be kept as it was";
      if (test.companions) {
        EXPECT_EQ(ReadBytes(fs::path(aside) += "-wal"), wal);
      }
      ASSERT_EQ(errors.list.size(), 1u);
      EXPECT_NE(errors.list[0].find(file.string()), std::string::npos) << errors.list[0];
      EXPECT_NE(errors.list[0].find(aside.string()), std::string::npos) << errors.list[0];
      // Set without end_frame(): the destructor saves it, and the reopening below reads it from
      // the new file.
      store->set_int("level", 8);
    }
    auto reopened = ProgressStore::open(file, errors.sink());
    EXPECT_EQ(reopened->get_int("level"), 8);
    EXPECT_EQ(errors.list.size(), 1u);
  }
}

// Values written through the store itself, enough of them to fill several pages of the file.
std::vector<StoreEntry> ManyValues() {
  std::vector<StoreEntry> values;
  for (int i = 0; i < 300; ++i)
    values.push_back(Int(fmt::format("mission.{:03}.stars", i), i * 7919 - 1000000));
  for (int i = 0; i < 100; ++i)
    values.push_back(Float(fmt::format("mission.{:03}.best", i), i * 1.25f + 0.1f));
  // Needed because the keys of the two loops interleave: "mission.000.best" sorts before
  // "mission.000.stars".
  std::sort(values.begin(), values.end(),
            [](const StoreEntry& a, const StoreEntry& b) { return a.key < b.key; });
  return values;
}

// Writes the values as one frame and closes the store on return, so the file holds all of them and
// its bytes can be changed.
void WriteStore(const fs::path& file, const std::vector<StoreEntry>& values) {
  Errors errors;
  auto store = ProgressStore::open(file, errors.sink());
  for (const StoreEntry& value : values) Set(*store, value);
  store->end_frame();
  store->flush();
  EXPECT_TRUE(errors.list.empty());
}

uint32_t PageSize(const std::string& bytes) {
  // The header holds the size as two bytes, high byte first: 0x10 0x00 is 4096. As 65536 does not
  // fit, it is stored as 1. The casts keep bytes above 0x7f from turning negative.
  const uint32_t size = static_cast<uint8_t>(bytes[16]) << 8 | static_cast<uint8_t>(bytes[17]);
  return size == 1 ? 65536 : size;
}

// Flips the first byte of key's stored value, in every place the row's bytes appear in the file.
void FlipValue(std::string& bytes, const std::string& key, const std::string& type) {
  const std::string row = key + type;
  int flipped = 0;
  for (size_t at = bytes.find(row); at != std::string::npos; at = bytes.find(row, at + 1)) {
    // SQLite stores a row's columns back to back, integers high byte first in as few bytes as fit.
    // For mission.123.stars, 123 * 7919 - 1000000 = -25963 is 9a 95; the flipped bit makes it da
    // 95, which is -9579. The row still reads as a valid int, so its checksum has to give it away.
    bytes[at + row.size()] ^= 0x40;
    ++flipped;
  }
  ASSERT_GT(flipped, 0) << key;
}

TEST_F(ProgressStoreFile, ADamagedFileIsSetAsideAndItsIntactValuesAreKept) {
  const std::vector<StoreEntry> values = ManyValues();
  const size_t all = values.size();
  struct Case {
    const char* name;
    void (*damage)(std::string& bytes);
    // Bounds rather than one number, because how many rows a missing page held depends on the
    // file's layout.
    size_t min_lost;
    size_t max_lost;
    const char* lost_key;  // when set, the only key lost
  };
  // The file has 400 values. Byte 31 is the low byte of the header's page count: with only that
  // wrong, all rows are recovered. Changing byte 16 turns a page size such as 4096 into 0x1100 =
  // 4352, not a power of two, and then nothing is recovered, nor when fewer than the header's 100
  // bytes remain.
  const Case cases[] = {
      {"cut by one byte", [](std::string& bytes) { bytes.pop_back(); }, 0, 1, nullptr},
      {"cut by a page", [](std::string& bytes) { bytes.resize(bytes.size() - PageSize(bytes)); }, 1, all / 2,
       nullptr},
      {"cut inside the header", [](std::string& bytes) { bytes.resize(99); }, all, all, nullptr},
      {"cut to one byte", [](std::string& bytes) { bytes.resize(1); }, all, all, nullptr},
      {"a byte of an int's row flipped",
       [](std::string& bytes) { FlipValue(bytes, "mission.123.stars", "int"); }, 1, 1, "mission.123.stars"},
      {"a byte of a float's row flipped",
       [](std::string& bytes) { FlipValue(bytes, "mission.042.best", "float"); }, 1, 1, "mission.042.best"},
      {"the header's page count flipped", [](std::string& bytes) { bytes[31] ^= '\x80'; }, 0, 0, nullptr},
      {"the header's page size flipped", [](std::string& bytes) { bytes[16] ^= '\x01'; }, all, all, nullptr},
      {"garbage", [](std::string& bytes) { bytes.assign(bytes.size(), '\x5a'); }, all, all, nullptr},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    TempDir dir;
    const fs::path file = dir / "progress.db";
    WriteStore(file, values);
    ASSERT_FALSE(fs::exists(fs::path(file) += "-wal")) << "a clean close leaves the whole store in the file";
    std::string bytes = ReadBytes(file);
    test.damage(bytes);
    WriteBytes(file, bytes);

    Errors errors;
    std::vector<StoreEntry> served;
    {
      auto store = ProgressStore::open(file, errors.sink());
      ASSERT_EQ(SetAside(file).size(), 1u);
      const fs::path aside = SetAside(file)[0];
      EXPECT_EQ(ReadBytes(aside), bytes) << "the damaged file must be kept as it was";
      ASSERT_EQ(errors.list.size(), 1u);
      EXPECT_NE(errors.list[0].find(file.string()), std::string::npos) << errors.list[0];
      EXPECT_NE(errors.list[0].find(aside.string()), std::string::npos) << errors.list[0];

      served = store->entries();
      std::vector<std::string> lost;
      // Sorts the written values into served and lost: a lost one must read as if unset, a served
      // one must equal what was written.
      for (const StoreEntry& value : values) {
        auto it = std::find_if(served.begin(), served.end(),
                               [&](const StoreEntry& e) { return e.key == value.key; });
        if (it == served.end()) {
          lost.push_back(value.key);
          EXPECT_EQ(store->get_int(value.key), 0) << value.key;
          EXPECT_EQ(store->get_float(value.key), 0.0f) << value.key;
        } else {
          EXPECT_EQ(*it, value) << "a damaged value must never be served";
        }
      }
      // Found keys number all minus lost, so a served key that was not written would push the sum
      // above 400.
      EXPECT_EQ(served.size() + lost.size(), all) << "only keys that were written are served";
      EXPECT_GE(lost.size(), test.min_lost);
      EXPECT_LE(lost.size(), test.max_lost);
      if (test.lost_key) {
        EXPECT_EQ(lost, std::vector<std::string>{test.lost_key});
      }
    }
    // What was kept went into the fresh file, which is sound.
    auto reopened = ProgressStore::open(file, errors.sink());
    EXPECT_EQ(reopened->entries(), served);
    EXPECT_EQ(errors.list.size(), 1u);
    EXPECT_EQ(SetAside(file).size(), 1u);
  }
}

// Replaces the one place find occurs in the file's bytes.
void ReplaceOnce(std::string& bytes, const std::string& find, const std::string& with) {
  const size_t at = bytes.find(find);
  ASSERT_NE(at, std::string::npos) << find;
  ASSERT_EQ(bytes.find(find, at + 1), std::string::npos) << find;
  bytes.replace(at, find.size(), with);
}

// SQLite reads a table whatever the case of its name and whatever its definition's words say, so a schema
// that is not exactly the store's must never pass for a new file or for the format without checksums.
TEST_F(ProgressStoreFile, ASchemaThatIsNotExactlyOursIsDamageAndItsCheckedValuesAreKept) {
  const std::vector<StoreEntry> values = ManyValues();
  struct Case {
    const char* name;
    void (*damage)(const fs::path& file);
    bool values_kept;
  };
  const Case cases[] = {
      {"a bit of the table's name flipped",
       [](const fs::path& file) {
         std::string bytes = ReadBytes(file);
         ReplaceOnce(bytes, "tableprogressprogress", "tableproGressprogress");
         WriteBytes(file, bytes);
       },
       true},
      {"a bit of the checksum column's name flipped",
       [](const fs::path& file) {
         std::string bytes = ReadBytes(file);
         ReplaceOnce(bytes, "checksum INTEGER", "checksul INTEGER");
         WriteBytes(file, bytes);
       },
       true},
      {"a word of the checksum column's type changed",
       [](const fs::path& file) {
         std::string bytes = ReadBytes(file);
         ReplaceOnce(bytes, "checksum INTEGER", "checksum INTEGEP");
         WriteBytes(file, bytes);
       },
       true},
      {"a trigger beside the table",
       [](const fs::path& file) {
         MakeDatabase(file, "CREATE TRIGGER t AFTER INSERT ON progress BEGIN DELETE FROM progress; END");
       },
       true},
      {"the table only under another name",
       [](const fs::path& file) {
         MakeDatabase(file, "ALTER TABLE progress RENAME TO saves; CREATE TABLE other(a, b, c, d)");
       },
       false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    TempDir dir;
    const fs::path file = dir / "progress.db";
    WriteStore(file, values);
    test.damage(file);
    const std::string bytes = ReadBytes(file);
    Errors errors;
    {
      auto store = ProgressStore::open(file, errors.sink());
      ASSERT_EQ(SetAside(file).size(), 1u) << "a schema that is not ours is damage, not a new file";
      EXPECT_EQ(ReadBytes(SetAside(file)[0]), bytes);
      ASSERT_EQ(errors.list.size(), 1u);
      EXPECT_NE(errors.list[0].find("schema"), std::string::npos) << errors.list[0];
      EXPECT_NE(errors.list[0].find(SetAside(file)[0].string()), std::string::npos) << errors.list[0];
      EXPECT_EQ(store->entries(), test.values_kept ? values : std::vector<StoreEntry>{});
      store->set_int("level", 8);
    }
    auto reopened = ProgressStore::open(file, errors.sink());
    EXPECT_EQ(reopened->get_int("level"), 8);
    if (test.values_kept) {
      EXPECT_EQ(reopened->entries().size(), values.size() + 1);
    }
    EXPECT_EQ(errors.list.size(), 1u) << errors.list.back();
  }
}

TEST_F(ProgressStoreFile, AnEmptyFileIsANewStore) {
  fs::create_directories(file_.parent_path());
  WriteBytes(file_, "");
  {
    auto store = Open();
    EXPECT_TRUE(store->entries().empty());
    store->set_int("level", 2);
  }
  EXPECT_EQ(Open()->get_int("level"), 2);
  EXPECT_TRUE(errors_.list.empty());
  EXPECT_TRUE(SetAside(file_).empty());
}

// Copies page 1 as the WAL holds it into the main file, as a checkpoint does first: a crash right after
// leaves a main file shorter than its header declares, with the WAL still holding the missing pages.
void CheckpointPageOneOnly(const fs::path& file) {
  const std::string wal = ReadBytes(fs::path(file) += "-wal");
  ASSERT_GE(wal.size(), 32u);
  auto word = [&](size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(wal[at + i]);
    return value;
  };
  // The WAL starts with a 32-byte header, with the page size at offset 8 and two salts at 16. Each
  // frame has 24 bytes of header, the page number first and the salts at 8, then one page. These
  // numbers are stored high byte first.
  const uint32_t page_size = word(8);
  std::string page_one;
  for (size_t frame = 32; frame + 24 + page_size <= wal.size(); frame += 24 + page_size) {
    // Frames left over from before the WAL was restarted carry other salts and do not count.
    const bool current = wal.compare(frame + 8, 8, wal, 16, 8) == 0;
    // Page 1 can appear in several frames; each match replaces the one before, so the latest
    // stays.
    if (current && word(frame) == 1) page_one = wal.substr(frame + 24, page_size);
  }
  ASSERT_FALSE(page_one.empty());
  std::string bytes = ReadBytes(file);
  // Replaced in place, so the file keeps its length while its header now declares the larger page
  // count of the new session.
  bytes.replace(0, page_size, page_one);
  WriteBytes(file, bytes);
  const uint32_t declared = static_cast<uint32_t>(static_cast<uint8_t>(bytes[28])) << 24 |
                            static_cast<uint8_t>(bytes[29]) << 16 | static_cast<uint8_t>(bytes[30]) << 8 |
                            static_cast<uint8_t>(bytes[31]);
  ASSERT_GT(declared, bytes.size() / page_size) << "the WAL must hold pages beyond the main file";
}

// A session that ends like a crash: committed to the WAL, never checkpointed, nothing cleaned up. No store
// is open here, so the child is the only thread and its copy of the process is sound.
void CrashAfterCommitting(const fs::path& file, const std::vector<StoreEntry>& values) {
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    auto store = ProgressStore::open(file, {});
    for (const StoreEntry& value : values) Set(*store, value);
    store->end_frame();
    store->flush();
    _exit(store->commits() == 1 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_GT(ReadBytes(fs::path(file) += "-wal").size(), 32u) << "the commit must still be in the WAL";
}

TEST_F(ProgressStoreFile, AStoreLeftMidSessionIsNotDamaged) {
  CONVOY_NATIVE_ONLY("forks a second session");
  struct Case {
    const char* name;
    bool checkpoint_started;
  };
  const std::vector<StoreEntry> values = ManyValues();
  const std::vector<StoreEntry> first(values.begin(), values.begin() + 10);
  for (const Case test : {Case{"crashed after commits", false}, Case{"crashed during a checkpoint", true}}) {
    SCOPED_TRACE(test.name);
    TempDir dir;
    const fs::path file = dir / "progress.db";
    WriteStore(file, first);
    CrashAfterCommitting(file, values);
    if (test.checkpoint_started) CheckpointPageOneOnly(file);

    Errors errors;
    auto store = ProgressStore::open(file, errors.sink());
    EXPECT_EQ(store->entries(), values);
    EXPECT_TRUE(errors.list.empty()) << errors.list[0];
    EXPECT_TRUE(SetAside(file).empty());
  }
}

// SQLite takes an empty main file for a new store and deletes the log beside it, and every commit with it.
TEST_F(ProgressStoreFile, AnEmptyFileBesideALogIsDamageAndTheLogsValuesAreKept) {
  CONVOY_NATIVE_ONLY("forks a second session");
  const std::vector<StoreEntry> values = ManyValues();
  fs::create_directories(file_.parent_path());
  WriteStore(file_, {values.begin(), values.begin() + 10});
  CrashAfterCommitting(file_, values);
  const std::string wal = ReadBytes(fs::path(file_) += "-wal");
  WriteBytes(file_, "");
  {
    auto store = Open();
    ASSERT_EQ(SetAside(file_).size(), 1u);
    const fs::path aside = SetAside(file_)[0];
    EXPECT_EQ(ReadBytes(aside), "");
    EXPECT_EQ(ReadBytes(fs::path(aside) += "-wal"), wal) << "the log is set aside with its file";
    ASSERT_EQ(errors_.list.size(), 1u);
    EXPECT_NE(errors_.list[0].find("empty"), std::string::npos) << errors_.list[0];
    EXPECT_NE(errors_.list[0].find(aside.string()), std::string::npos) << errors_.list[0];
    EXPECT_EQ(store->entries(), values) << "every committed value is read from the log";
  }
  EXPECT_EQ(Open()->entries(), values);
  EXPECT_EQ(errors_.list.size(), 1u);
}

// Points the temporary folder at a place that is not a folder for as long as it lives.
class NoTemporaryFolder {
 public:
  explicit NoTemporaryFolder(const fs::path& file) {
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    WriteBytes(file, "not a folder");
    setenv("TMPDIR", file.c_str(), 1);
  }
  ~NoTemporaryFolder() {
    if (old_) {
      setenv("TMPDIR", old_->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }
  NoTemporaryFolder(const NoTemporaryFolder&) = delete;
  NoTemporaryFolder& operator=(const NoTemporaryFolder&) = delete;

 private:
  std::optional<std::string> old_;
};

// A store whose WAL cannot be made (a folder stands where it goes: the same to SQLite as a folder it cannot
// write in, and it stops root too) is read all the same, and nothing is written over values not read.
TEST_F(ProgressStoreFile, AStoreThatCannotBeWrittenAtStartIsReadAndNeverOverwrittenUnread) {
  const std::vector<StoreEntry> saved = {Int("Car", 2), Int("Coincount", 450), Int("Level5", 1)};
  fs::create_directories(file_.parent_path());
  WriteStore(file_, saved);
  for (const bool readable : {true, false}) {
    SCOPED_TRACE(readable ? "read through a copy" : "not even a copy can be read");
    TempDir dir;
    const fs::path file = dir / "progress.db";
    fs::copy_file(file_, file);
    fs::create_directory(fs::path(file) += "-wal");
    Errors errors;
    std::unique_ptr<ProgressStore> store;
    if (readable) {
      store = ProgressStore::open(file, errors.sink());
    } else {
      NoTemporaryFolder no_copy(dir / "tmp");
      store = ProgressStore::open(file, errors.sink());
    }
    ASSERT_EQ(errors.list.size(), 1u);
    EXPECT_NE(errors.list[0].find(file.string()), std::string::npos) << errors.list[0];
    EXPECT_NE(errors.list[0].find(readable ? "read its 3 values" : "cannot read or save"), std::string::npos)
        << errors.list[0];
    EXPECT_EQ(store->get_int("Coincount"), readable ? 450 : 0);
    // The game pays a reward on what it read and unlocks a level.
    store->set_int("Coincount", store->get_int("Coincount") + 10);
    store->set_int("Level6", 1);
    store->end_frame();
    store->flush();
    EXPECT_EQ(store->commits(), 0u);

    fs::remove(fs::path(file) += "-wal");  // the folder can be written again
    store->flush();
    EXPECT_EQ(store->commits(), 1u);
    if (readable) {
      EXPECT_EQ(RawDb(file).rows(),
                (std::vector{Int("Car", 2), Int("Coincount", 460), Int("Level5", 1), Int("Level6", 1)}));
      EXPECT_EQ(errors.list.size(), 1u) << errors.list.back();
    } else {
      EXPECT_EQ(RawDb(file).rows(),
                (std::vector{Int("Car", 2), Int("Coincount", 450), Int("Level5", 1), Int("Level6", 1)}))
          << "values never read are never written over";
      ASSERT_EQ(errors.list.size(), 2u);
      EXPECT_NE(errors.list[1].find("holds 3 values"), std::string::npos) << errors.list[1];
    }
  }
}

TEST_F(ProgressStoreFile, AFileFromBeforeChecksumsIsServedAndChecksumsWhatIsWrittenAgain) {
  fs::create_directories(file_.parent_path());
  MakeDatabase(
      file_,
      "PRAGMA journal_mode=WAL;"
      "CREATE TABLE progress(key TEXT PRIMARY KEY NOT NULL, "
      "type TEXT NOT NULL CHECK(type IN ('int','float')), value NOT NULL) WITHOUT ROWID;"
      "INSERT INTO progress VALUES('coins', 'int', -7), ('level', 'int', 3), ('speed', 'float', 2.5)");
  {
    auto store = Open();
    EXPECT_EQ(store->entries(), (std::vector{Int("coins", -7), Int("level", 3), Float("speed", 2.5f)}));
    store->set_int("level", 4);
  }
  EXPECT_TRUE(errors_.list.empty()) << errors_.list[0];
  EXPECT_TRUE(SetAside(file_).empty());
  {
    RawDb raw(file_);
    EXPECT_EQ(raw.rows(), (std::vector{Int("coins", -7), Int("level", 4), Float("speed", 2.5f)}));
    EXPECT_EQ(raw.number("SELECT count(*) FROM progress WHERE checksum IS NOT NULL AND key = 'level'"), 1);
    EXPECT_EQ(raw.number("SELECT count(*) FROM progress WHERE checksum IS NULL"), 2)
        << "only the value written again has a checksum";
  }
  EXPECT_EQ(Open()->entries(), (std::vector{Int("coins", -7), Int("level", 4), Float("speed", 2.5f)}));
  EXPECT_TRUE(errors_.list.empty());

  // The new checksum is checked: a value changed behind the store's back (as an older version of the
  // game writes it, leaving the checksum as it was) is not served, and the message says what it may be.
  ASSERT_EQ(RawDb(file_).exec("UPDATE progress SET value = 99 WHERE key = 'level'"), SQLITE_OK);
  auto store = Open();
  EXPECT_EQ(store->get_int("level"), 0);
  ASSERT_EQ(errors_.list.size(), 1u);
  EXPECT_NE(errors_.list[0].find("every page is sound: the file was most likely last written by an older "
                                 "version of the game"),
            std::string::npos)
      << errors_.list[0];
  EXPECT_EQ(SetAside(file_).size(), 1u);
  // Nothing vouches for rows without a checksum in a damaged file; the copy set aside still has them.
  EXPECT_TRUE(store->entries().empty());
  EXPECT_NE(errors_.list[0].find("2 saved without a checksum"), std::string::npos) << errors_.list[0];
}

// Saves already on players' disks carry checksums of this exact sum (written out here by hand); one summed
// any other way would make every such save look damaged and set it aside. The rewrite must match it too.
TEST_F(ProgressStoreFile, SavedChecksumsStillMatchAndRewritesMatchThem) {
  fs::create_directories(file_.parent_path());
  MakeDatabase(file_,
               "PRAGMA journal_mode=WAL;"
               "CREATE TABLE progress(key TEXT PRIMARY KEY NOT NULL, "
               "type TEXT NOT NULL CHECK(type IN ('int','float')), value NOT NULL, checksum INTEGER) "
               "WITHOUT ROWID;"
               "INSERT INTO progress VALUES('coins', 'float', 1.5, 7123418831224220202), "
               "('level', 'int', 7, -946290511315331926)");
  const std::vector expected{Float("coins", 1.5f), Int("level", 7)};
  {
    auto store = Open();
    EXPECT_EQ(store->entries(), expected);
    // Goes through 2.0 because setting the value already saved is no change and would write
    // nothing; the destructor saves the final 1.5.
    store->set_float("coins", 2.0f);
    store->end_frame();
    store->set_float("coins", 1.5f);
  }
  EXPECT_EQ(RawDb(file_).number("SELECT checksum FROM progress WHERE key = 'coins'"), 7123418831224220202);
  EXPECT_EQ(Open()->entries(), expected);
  EXPECT_TRUE(errors_.list.empty()) << errors_.list.front();
}

TEST_F(ProgressStoreFile, NeverReusesTheNameOfAFileSetAsideEarlier) {
  fs::create_directories(file_.parent_path());
  for (const char* bytes : {"first damaged file", "second damaged file"}) {
    // Removes the fresh file that the pass before left in this place; on the first pass there is
    // nothing to remove, which is no error.
    fs::remove(file_);
    WriteBytes(file_, bytes);
    Open();
  }
  std::vector<std::string> contents;
  for (const fs::path& aside : SetAside(file_)) contents.push_back(ReadBytes(aside));
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first damaged file", "second damaged file"}));
  EXPECT_EQ(errors_.list.size(), 2u);
}

TEST_F(ProgressStoreFile, UnwritableFolderIsReportedOnceAndRetriedWithEveryValue) {
  // Running as root defeats permission bits; a regular file where the folder should be blocks even root.
  WriteBytes(dir_ / "saves", "a file, not a folder");
  // open() still returns a usable store here: it reports the problem once and serves from memory.
  auto store = Open();
  EXPECT_EQ(errors_.list.size(), 1u);
  for (int frame = 0; frame < 20; ++frame) {
    store->set_int("level", frame);
    // The last frames for the three keys are 18, 19 and 17, since 18 % 3 = 0, 19 % 3 = 1 and 17 %
    // 3 = 2.
    store->set_int(fmt::format("frame{}", frame % 3), frame);
    store->set_float("retyped", 1.0f);
    store->end_frame();
    store->flush();
  }
  // Changes the type while the float is still unsaved; only the int may reach the file.
  store->set_int("retyped", 5);
  store->end_frame();
  store->flush();
  ASSERT_EQ(errors_.list.size(), 1u);
  EXPECT_NE(errors_.list[0].find(file_.string()), std::string::npos) << errors_.list[0];
  EXPECT_EQ(store->get_int("level"), 19);
  EXPECT_EQ(store->commits(), 0u);

  // From here the path can be created. The next flush connects again without reopening the store,
  // and the recovery is not reported.
  fs::remove(dir_ / "saves");
  fs::create_directory(dir_ / "saves");
  store->set_float("speed", 3.5f);
  store->end_frame();
  store->flush();
  EXPECT_EQ(store->commits(), 1u) << "the failed values go out with the next commit, in one transaction";
  EXPECT_EQ(RawDb(file_).rows(), (std::vector{Int("frame0", 18), Int("frame1", 19), Int("frame2", 17),
                                              Int("level", 19), Int("retyped", 5), Float("speed", 3.5f)}));
  EXPECT_EQ(errors_.list.size(), 1u);
}

TEST_F(ProgressStoreFile, AFileFoundDamagedWhenTheWriterReconnectsIsSetAsideWithItsIntactValues) {
  const std::vector<StoreEntry> values = ManyValues();
  std::string damaged;
  {
    TempDir elsewhere;
    // A complete, cleanly closed file is made elsewhere, to be put in the store's place while the
    // store has no connection.
    WriteStore(elsewhere / "progress.db", values);
    damaged = ReadBytes(elsewhere / "progress.db");
    damaged[31] ^= '\x80';  // the page count in the header
  }
  WriteBytes(dir_ / "saves", "a file, not a folder");
  auto store = Open();
  store->set_int("level", 1);
  store->end_frame();
  store->flush();
  ASSERT_EQ(errors_.list.size(), 1u) << "cannot save";

  fs::remove(dir_ / "saves");
  fs::create_directory(dir_ / "saves");
  WriteBytes(file_, damaged);
  store->set_int("level", 2);
  store->end_frame();
  store->flush();
  ASSERT_EQ(errors_.list.size(), 2u);
  ASSERT_EQ(SetAside(file_).size(), 1u);
  EXPECT_EQ(ReadBytes(SetAside(file_)[0]), damaged);
  EXPECT_NE(errors_.list[1].find(SetAside(file_)[0].string()), std::string::npos) << errors_.list[1];
  std::vector<StoreEntry> expected = values;
  // lower_bound keeps the list sorted; here "level" lands in front, as the other keys start with
  // "mission.".
  expected.insert(std::lower_bound(expected.begin(), expected.end(), "level",
                                   [](const StoreEntry& e, const char* key) { return e.key < key; }),
                  Int("level", 2));
  EXPECT_EQ(RawDb(file_).rows(), expected) << "the damaged file's values first, then what was handed over";
  // The values recovered from the damaged file do not count as a commit of their own.
  EXPECT_EQ(store->commits(), 1u);
}

TEST_F(ProgressStoreFile, LockedFileKeepsValuesUntilTheLockIsGone) {
  auto store = Open();
  store->set_int("level", 1);
  store->end_frame();
  store->flush();

  auto blocker = std::make_unique<RawDb>(file_);
  // Holds the file's write lock through another connection, so the store's commits fail until the
  // lock ends.
  ASSERT_EQ(blocker->exec("BEGIN EXCLUSIVE"), SQLITE_OK);
  for (int frame = 2; frame <= 4; ++frame) {
    store->set_int("level", frame);
    // Unsaved values are merged across the three frames, so the later retry writes just the last
    // ones, 4 and 4.0.
    store->set_float("speed", static_cast<float>(frame));
    store->end_frame();
    store->flush();
  }
  EXPECT_EQ(errors_.list.size(), 1u);
  EXPECT_EQ(store->commits(), 1u);

  blocker.reset();  // closing ends its transaction
  store->flush();   // nothing new was set: flushing alone retries
  EXPECT_EQ(RawDb(file_).rows(), (std::vector{Int("level", 4), Float("speed", 4.0f)}));
  EXPECT_EQ(errors_.list.size(), 1u);
}

}  // namespace
}  // namespace convoy
