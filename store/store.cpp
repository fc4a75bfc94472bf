#include "store/store.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <ctime>
#include <limits>
#include <mutex>
#include <optional>
#include <span>
#include <system_error>
#include <thread>
#include <utility>

#include <fmt/core.h>

namespace convoy {
namespace {

namespace fs = std::filesystem;

// A checkpoint syncs the file (milliseconds on a slow disk), so it runs in a gap between frames once this
// many commits have gone into the WAL, or after kIdleCheckpoint without any...
constexpr unsigned kCheckpointEveryCommits = 128;
constexpr auto kIdleCheckpoint = std::chrono::milliseconds(200);
// ...and regardless of waiting frames at this many, so a game that never leaves a gap still bounds the WAL.
constexpr unsigned kCheckpointLimit = 1024;
// While frames keep coming the writer looks for them this often (so a commit starts at most this late)...
constexpr auto kPoll = std::chrono::milliseconds(4);
// ...and goes to sleep after this many looks found nothing (200 ms of quiet).
constexpr unsigned kPollsBeforeSleep = 50;
// A failed commit is retried this often even if the game changes nothing more.
constexpr auto kRetryDelay = std::chrono::seconds(1);
// Short, because waiting only delays the writer thread and a failed commit is retried anyway.
constexpr int kBusyTimeoutMs = 50;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS progress("
    "key TEXT PRIMARY KEY NOT NULL, "
    "type TEXT NOT NULL CHECK(type IN ('int','float')), "
    "value NOT NULL) WITHOUT ROWID";
constexpr const char* kSelectAll = "SELECT key, type, value FROM progress";
constexpr const char* kUpsert =
    "INSERT INTO progress(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

// One changed value on its way to the disk.
struct Record {
  std::string key;
  uint32_t bits = 0;
  bool is_float = false;
};

// A list of records that keeps its strings when cleared, so refilling it after warm-up does not allocate.
class Batch {
 public:
  void add(std::string_view key, uint32_t bits, bool is_float) {
    if (size_ == records_.size()) records_.emplace_back();
    Record& record = records_[size_++];
    record.key.assign(key);
    record.bits = bits;
    record.is_float = is_float;
  }
  void set(size_t index, uint32_t bits, bool is_float) {
    records_[index].bits = bits;
    records_[index].is_float = is_float;
  }
  void clear() { size_ = 0; }
  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }
  std::span<const Record> view() const { return {records_.data(), size_}; }

 private:
  std::vector<Record> records_;
  size_t size_ = 0;
};

// What stopped a connection from being usable; the two call for opposite reactions.
enum class Problem {
  kNone,
  kDamaged,      // the file is not a usable progress database: set it aside and start over
  kUnavailable,  // the file cannot be reached or written right now: keep values in memory and retry
};

Problem Classify(int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
      return Problem::kDamaged;
    default:
      return Problem::kUnavailable;
  }
}

// One SQLite connection and its prepared statements; closing in the destructor keeps every error path tidy.
class Database {
 public:
  explicit Database(sqlite3* db) : db_(db) {}
  ~Database() {
    for (sqlite3_stmt* statement : {select_, upsert_, begin_, commit_, rollback_})
      sqlite3_finalize(statement);
    sqlite3_close(db_);  // the last connection to close checkpoints and removes the WAL
  }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Checks, by reading only, that the file can hold progress. Until setup() succeeds the connection does not
  // checkpoint on close either, so a file found damaged is set aside exactly as it was found.
  Problem check(std::string& detail) {
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // The first read of the header is what tells garbage from a database.
    if (Problem p = exec("SELECT count(*) FROM sqlite_schema", detail); p != Problem::kNone) return p;
    sqlite3_stmt* lookup = nullptr;
    if (Problem p = prepare("SELECT 1 FROM sqlite_schema WHERE name = 'progress'", lookup, detail);
        p != Problem::kNone) {
      return p;
    }
    const int rc = sqlite3_step(lookup);
    sqlite3_finalize(lookup);
    if (rc == SQLITE_DONE) return Problem::kNone;  // a new file: setup() creates the table
    if (rc != SQLITE_ROW) return describe(rc, detail, false);
    // Something called progress exists; it must have the columns and the unique key the store relies on.
    if (Problem p = prepare(kSelectAll, select_, detail, true); p != Problem::kNone) return p;
    return prepare(kUpsert, upsert_, detail, true);
  }

  // Readies the connection for writing; only called once the file is known to be usable.
  Problem setup(std::string& detail) {
    if (Problem p = exec("PRAGMA journal_mode=WAL", detail); p != Problem::kNone) return p;
    if (Problem p = exec("PRAGMA synchronous=NORMAL", detail); p != Problem::kNone) return p;
    // The WAL file is reused after a checkpoint; this truncates it back down only if a burst made it larger
    // than kCheckpointEveryCommits commits make it, since truncating and regrowing costs every time.
    if (Problem p = exec("PRAGMA journal_size_limit=4194304", detail); p != Problem::kNone) return p;
    sqlite3_wal_autocheckpoint(db_, 0);  // the writer checkpoints on its own schedule instead
    if (Problem p = exec(kCreateTable, detail, true); p != Problem::kNone) return p;
    if (!select_) {
      if (Problem p = prepare(kSelectAll, select_, detail, true); p != Problem::kNone) return p;
    }
    if (!upsert_) {
      if (Problem p = prepare(kUpsert, upsert_, detail, true); p != Problem::kNone) return p;
    }
    if (Problem p = prepare("BEGIN IMMEDIATE", begin_, detail); p != Problem::kNone) return p;
    if (Problem p = prepare("COMMIT", commit_, detail); p != Problem::kNone) return p;
    if (Problem p = prepare("ROLLBACK", rollback_, detail); p != Problem::kNone) return p;
    // From here on a clean close folds the WAL into the file and removes it.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return Problem::kNone;
  }

  // Null while the file has no progress table yet.
  sqlite3_stmt* select() { return select_; }
  const char* error() const { return sqlite3_errmsg(db_); }

  // Writes every record in one transaction; on failure nothing is written and error says why.
  template <typename ForEach>
  bool write(const ForEach& for_each, std::string& error) {
    if (!step(begin_)) return fail(error);
    bool ok = true;
    for_each([&](std::string_view key, uint32_t bits, bool is_float) {
      if (!ok) return;
      sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      sqlite3_bind_text(upsert_, 2, is_float ? "float" : "int", -1, SQLITE_STATIC);
      if (is_float) {
        // Every float is exactly representable as a double, so the bits survive the round trip.
        sqlite3_bind_double(upsert_, 3, std::bit_cast<float>(bits));
      } else {
        sqlite3_bind_int(upsert_, 3, std::bit_cast<int32_t>(bits));
      }
      ok = step(upsert_);
    });
    if (ok && step(commit_)) return true;
    fail(error);
    if (!sqlite3_get_autocommit(db_)) step(rollback_);
    return false;
  }

  void checkpoint() {
    // A failed checkpoint loses nothing (the WAL keeps the data) and a broken disk shows up on the next
    // commit.
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  }

 private:
  Problem exec(const char* sql, std::string& detail, bool schema = false) {
    sqlite3_stmt* statement = nullptr;
    Problem problem = prepare(sql, statement, detail, schema);
    if (problem == Problem::kNone) {
      int rc;
      while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
      }
      if (rc != SQLITE_DONE) problem = describe(rc, detail, schema);
    }
    sqlite3_finalize(statement);
    return problem;
  }

  Problem prepare(const char* sql, sqlite3_stmt*& statement, std::string& detail, bool schema = false) {
    int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    return rc == SQLITE_OK ? Problem::kNone : describe(rc, detail, schema);
  }

  // A plain SQL error while setting up the table means the file holds some other layout.
  Problem describe(int rc, std::string& detail, bool schema) {
    if (schema && (rc & 0xff) == SQLITE_ERROR) {
      detail = fmt::format("its progress table cannot be used: {}", sqlite3_errmsg(db_));
      return Problem::kDamaged;
    }
    detail = sqlite3_errmsg(db_);
    return Classify(rc);
  }

  bool step(sqlite3_stmt* statement) {
    int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
  }

  bool fail(std::string& error) {
    error = sqlite3_errmsg(db_);
    return false;
  }

  sqlite3* db_;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
};

// The outcome of opening a database file.
struct Opened {
  std::unique_ptr<Database> db;  // null unless problem is kNone
  Problem problem = Problem::kNone;
  std::string detail;
};

Opened OpenDatabase(const fs::path& file) {
  std::error_code ec;
  if (file.has_parent_path()) {
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
      return {nullptr, Problem::kUnavailable,
              fmt::format("cannot create directory {}: {}", file.parent_path().string(), ec.message())};
    }
  }
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &raw,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (raw == nullptr) return {nullptr, Problem::kUnavailable, "out of memory"};
  auto db = std::make_unique<Database>(raw);
  if (rc != SQLITE_OK) return {nullptr, Classify(rc), db->error()};
  std::string detail;
  Problem problem = db->check(detail);
  if (problem != Problem::kNone) return {nullptr, problem, detail};
  return {std::move(db), Problem::kNone, {}};
}

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
  fs::path result = file;
  result += suffix;
  return result;
}

// Moves a damaged file and its WAL companions to a name not used yet. Returns the new name, or nothing with
// error filled; in that case the damaged file is still at its old name, so nothing was overwritten.
std::optional<fs::path> MoveAside(const fs::path& file, std::string& error) {
  static constexpr std::string_view kCompanions[] = {"-wal", "-shm"};
  const fs::path base = WithSuffix(file, ".damaged-" + Timestamp());
  fs::path target;
  for (int counter = 1;; ++counter) {
    target = counter == 1 ? base : WithSuffix(base, fmt::format("-{}", counter));
    std::error_code ec;
    bool taken = fs::exists(fs::symlink_status(target, ec));
    for (std::string_view companion : kCompanions) {
      taken = taken || fs::exists(fs::symlink_status(WithSuffix(target, companion), ec));
    }
    if (!taken) break;
    if (counter == 1000) {
      error = "no free name to move it to";
      return std::nullopt;
    }
  }
  // Companions first: a stale WAL left beside the fresh file would be replayed into it.
  std::vector<std::pair<fs::path, fs::path>> moved;
  auto undo = [&] {
    std::error_code ignored;
    for (const auto& [from, to] : moved) fs::rename(to, from, ignored);
  };
  for (std::string_view companion : kCompanions) {
    const fs::path from = WithSuffix(file, companion);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(from, ec))) continue;
    const fs::path to = WithSuffix(target, companion);
    fs::rename(from, to, ec);
    if (ec) {
      undo();
      error = fmt::format("cannot move {} to {}: {}", from.string(), to.string(), ec.message());
      return std::nullopt;
    }
    moved.emplace_back(from, to);
  }
  std::error_code ec;
  fs::rename(file, target, ec);
  if (ec) {
    undo();
    error = fmt::format("cannot move it to {}: {}", target.string(), ec.message());
    return std::nullopt;
  }
  return target;
}

// Reads rows into the store's memory; returns the problem that made reading stop, if any.
using Loader = std::function<Problem(Database&, std::string& detail)>;

// The outcome of Connect: a usable connection, or why there is none.
struct Connection {
  std::unique_ptr<Database> db;
  std::vector<std::string> notes;  // always reported: something happened to the file itself
  std::string unavailable;         // why, when db is null; reported once per run of failures
};

// Opens the file, setting a damaged one aside (once) and starting a fresh file at the same path.
Connection Connect(const fs::path& file, const Loader& load) {
  Connection result;
  for (int attempt = 0; attempt < 2; ++attempt) {
    Opened opened = OpenDatabase(file);
    // Loading before setup() means a file found damaged halfway through reading is still untouched.
    if (opened.problem == Problem::kNone && load) opened.problem = load(*opened.db, opened.detail);
    if (opened.problem == Problem::kNone) opened.problem = opened.db->setup(opened.detail);
    if (opened.problem != Problem::kNone) opened.db.reset();
    if (opened.problem == Problem::kNone) {
      result.db = std::move(opened.db);
      return result;
    }
    if (opened.problem == Problem::kUnavailable || attempt == 1) {
      result.unavailable = opened.detail;
      return result;
    }
    std::string error;
    std::optional<fs::path> aside = MoveAside(file, error);
    if (!aside) {
      result.unavailable =
          fmt::format("it is damaged ({}) and could not be set aside: {}", opened.detail, error);
      return result;
    }
    result.notes.push_back(fmt::format(
        "progress store: {} is damaged ({}); moved it to {} and started a fresh file in its place",
        file.string(), opened.detail, aside->string()));
  }
  return result;
}

std::string Unsaved(const fs::path& file, const std::string& why) {
  return fmt::format("progress store: cannot save progress to {}: {}; keeping it in memory and retrying",
                     file.string(), why);
}

}  // namespace

// The writer thread and everything it shares with the game thread.
struct ProgressStore::Writer {
  explicit Writer(fs::path path) : file(std::move(path)) {}

  void run() {
    std::unique_lock lock(mutex);
    for (;;) {
      auto ready = [&] { return stop || handed != taken; };
      // While frames keep coming the writer polls for them, so the game thread need not wake it (a
      // wake-up costs the game thread microseconds). Once the game has gone quiet it sleeps and is woken.
      if (unsaved.empty() && polls_left > 0) {
        asleep = false;
        if (!wake.wait_for(lock, kPoll, ready)) {
          --polls_left;
          continue;
        }
      } else {
        asleep = true;
        if (!unsaved.empty()) {
          wake.wait_for(lock, kRetryDelay, ready);
        } else if (since_checkpoint > 0) {
          wake.wait_for(lock, kIdleCheckpoint, ready);
        } else {
          wake.wait(lock, ready);
        }
        asleep = false;
      }
      const bool request = handed != taken;
      if (request) polls_left = kPollsBeforeSleep;
      if (!request && stop) break;
      const uint64_t target = handed;
      taken = handed;
      std::swap(queue, work);
      lock.unlock();
      if (request || !unsaved.empty()) commit();
      work.clear();
      lock.lock();
      if (request) {
        done = target;
        done_changed.notify_all();
      }
      // Checkpointing only when no frame is waiting keeps its disk syncs out of the commit latency.
      const bool waiting = handed != taken;
      const bool due = !request /* a timer fired: the game has been quiet */ ||
                       since_checkpoint >= kCheckpointEveryCommits;
      if (db && since_checkpoint > 0 && ((due && !waiting) || since_checkpoint >= kCheckpointLimit)) {
        lock.unlock();
        db->checkpoint();
        since_checkpoint = 0;
        lock.lock();
      }
    }
  }

  // Commits the taken batch together with anything a failed commit left behind.
  void commit() {
    if (!unsaved.empty()) merge(work);
    if (unsaved.empty() && work.empty()) return;
    std::string error;
    bool ok = connect(error);
    if (ok) {
      if (unsaved.empty()) {
        ok = db->write(
            [&](auto&& write) {
              for (const Record& record : work.view()) write(record.key, record.bits, record.is_float);
            },
            error);
      } else {
        ok = db->write(
            [&](auto&& write) {
              for (const auto& [key, value] : unsaved) write(key, value.first, value.second);
            },
            error);
      }
    }
    if (ok) {
      unsaved.clear();
      failing = false;
      commits.fetch_add(1, std::memory_order_release);
      ++since_checkpoint;
      return;
    }
    if (unsaved.empty()) merge(work);
    db.reset();  // a fresh connection on retry copes with a replaced directory or file
    since_checkpoint = 0;
    if (!failing) post(Unsaved(file, error));
    failing = true;
  }

  void merge(const Batch& batch) {
    for (const Record& record : batch.view()) unsaved[record.key] = {record.bits, record.is_float};
  }

  bool connect(std::string& error) {
    if (db) return true;
    Connection connection = Connect(file, nullptr);
    for (std::string& note : connection.notes) post(std::move(note));
    db = std::move(connection.db);
    if (!db) error = connection.unavailable;
    return db != nullptr;
  }

  void post(std::string message) {
    std::lock_guard lock(mutex);
    messages.push_back(std::move(message));
    has_messages.store(true, std::memory_order_release);
  }

  const fs::path file;

  // Shared; guarded by mutex.
  std::mutex mutex;
  std::condition_variable wake;          // the game thread has handed something over, or wants it to stop
  std::condition_variable done_changed;  // the writer has finished a request
  Batch queue;                           // handed over, not yet taken by the writer
  uint64_t handed = 0;                   // requests handed over (frames with changes, and flushes)
  uint64_t taken = 0;                    // requests the writer has taken
  uint64_t done = 0;                     // requests the writer has finished
  bool stop = false;
  bool asleep = true;  // the writer waits to be woken rather than polling
  std::vector<std::string> messages;
  std::atomic<bool> has_messages{false};  // lets end_frame skip the lock when there is nothing to report
  std::atomic<uint64_t> commits{0};

  // Game thread only.
  Batch frame;
  uint64_t queued_batch = 0;  // counts batches swapped into the queue; names the one in it, if any

  // Writer thread only (the game thread sets them up before the thread starts).
  unsigned polls_left = 0;
  Batch work;
  std::unique_ptr<Database> db;
  // Values whose commit failed, merged with newer ones so a retry writes each key once, with its latest
  // value.
  std::unordered_map<std::string, std::pair<uint32_t, bool>> unsaved;
  bool failing = false;  // the failure has been reported; stay quiet until a commit succeeds
  unsigned since_checkpoint = 0;

  std::thread thread;
};

ProgressStore::ProgressStore() { dirty_.reserve(64); }

std::unique_ptr<ProgressStore> ProgressStore::open(const std::filesystem::path& file, StoreErrorSink sink) {
  auto store = std::make_unique<ProgressStore>();
  store->path_ = file;
  store->sink_ = std::move(sink);
  std::vector<std::string> messages;

  Loader load = [&](Database& db, std::string& detail) {
    store->values_.clear();
    messages.clear();  // notes about rows of a file that turns out damaged would only confuse
    sqlite3_stmt* select = db.select();
    if (select == nullptr) return Problem::kNone;
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
      if (text == nullptr) {
        messages.push_back(fmt::format("progress store: skipped a row without a key in {}", file.string()));
        continue;
      }
      std::string key(text, static_cast<size_t>(sqlite3_column_bytes(select, 0)));
      const auto* type_text = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
      const std::string_view type = type_text ? type_text : "";
      const int storage = sqlite3_column_type(select, 2);
      std::string problem;
      Slot slot;
      if (type == "int") {
        const sqlite3_int64 value = sqlite3_column_int64(select, 2);
        if (storage != SQLITE_INTEGER) {
          problem = "an int needs an integer value";
        } else if (value < std::numeric_limits<int32_t>::min() ||
                   value > std::numeric_limits<int32_t>::max()) {
          problem = fmt::format("{} does not fit in 32 bits", value);
        } else {
          slot.bits = std::bit_cast<uint32_t>(static_cast<int32_t>(value));
        }
      } else if (type == "float") {
        const double value = sqlite3_column_double(select, 2);
        if (storage != SQLITE_FLOAT) {
          problem = "a float needs a real value";
        } else if (std::isfinite(value) && std::fabs(value) > FLT_MAX) {
          problem = fmt::format("{} is out of float range", value);
        } else {
          slot.bits = std::bit_cast<uint32_t>(static_cast<float>(value));
          slot.is_float = true;
        }
      } else {
        problem = fmt::format("unknown type '{}'", type);
      }
      if (!problem.empty()) {
        messages.push_back(
            fmt::format("progress store: skipped '{}' in {}: {}", key, file.string(), problem));
        continue;
      }
      store->values_.insert_or_assign(std::move(key), slot);
    }
    sqlite3_reset(select);
    if (rc == SQLITE_DONE) return Problem::kNone;
    store->values_.clear();
    detail = db.error();
    return Classify(rc);
  };

  Connection connection = Connect(file, load);
  store->writer_ = std::make_unique<Writer>(file);
  Writer& writer = *store->writer_;
  writer.db = std::move(connection.db);
  messages.insert(messages.begin(), connection.notes.begin(), connection.notes.end());
  if (!writer.db) {
    messages.push_back(Unsaved(file, connection.unavailable));
    writer.failing = true;  // the writer's own retries must not report the same trouble again
  }
  writer.thread = std::thread([&writer] { writer.run(); });
  if (store->sink_) {
    for (const std::string& message : messages) store->sink_(message);
  }
  return store;
}

ProgressStore::~ProgressStore() {
  if (!writer_) return;
  end_frame();
  flush();
  {
    std::lock_guard lock(writer_->mutex);
    writer_->stop = true;
  }
  writer_->wake.notify_one();
  writer_->thread.join();
  deliver_messages();
}

int32_t ProgressStore::get_int(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end() || it->second.is_float) return 0;
  return std::bit_cast<int32_t>(it->second.bits);
}

float ProgressStore::get_float(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end() || !it->second.is_float) return 0.0f;
  return std::bit_cast<float>(it->second.bits);
}

void ProgressStore::set_int(std::string_view key, int32_t value) {
  set_bits(key, std::bit_cast<uint32_t>(value), false);
}

void ProgressStore::set_float(std::string_view key, float value) {
  set_bits(key, std::bit_cast<uint32_t>(value), true);
}

void ProgressStore::set_bits(std::string_view key, uint32_t bits, bool is_float) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    // A new key is always a change, even when it holds the value an unset key reads as.
    it = values_.emplace(std::string(key), Slot{bits, is_float, false}).first;
  } else if (it->second.bits == bits && it->second.is_float == is_float) {
    return;
  } else {
    it->second.bits = bits;
    it->second.is_float = is_float;
  }
  if (writer_ && !it->second.dirty) {
    it->second.dirty = true;
    dirty_.push_back(&*it);
  }
}

void ProgressStore::end_frame() {
  if (!writer_) return;
  Writer& writer = *writer_;
  if (!dirty_.empty()) {
    // Built outside the lock; dirty_ is compacted to the entries that made it in, in batch order.
    size_t kept = 0;
    std::vector<std::string> unsavable;  // stays empty, and so unallocated, unless a value is NaN
    for (Map::value_type* entry : dirty_) {
      const Slot& slot = entry->second;
      entry->second.dirty = false;
      if (slot.is_float && std::isnan(std::bit_cast<float>(slot.bits))) {
        // SQLite stores NaN as NULL, which would fail the whole transaction; keep it in memory only.
        unsavable.push_back(entry->first);
        continue;
      }
      writer.frame.add(entry->first, slot.bits, slot.is_float);
      dirty_[kept++] = entry;
    }
    if (kept > 0) {
      bool swapped = false;
      bool wake_writer = false;
      {
        std::lock_guard lock(writer.mutex);
        if (writer.queue.empty()) {
          // The usual case: hand the whole batch over without copying.
          std::swap(writer.queue, writer.frame);
          swapped = true;
        } else {
          // The writer is still busy with an earlier commit and has not taken the last batch. Folding this
          // frame into it keeps one record per key, so the backlog cannot outgrow the number of keys.
          for (size_t i = 0; i < kept; ++i) {
            Slot& slot = dirty_[i]->second;
            const Record& record = writer.frame.view()[i];
            if (slot.queued_batch == writer.queued_batch) {
              writer.queue.set(slot.queued_index, record.bits, record.is_float);
            } else {
              slot.queued_batch = writer.queued_batch;
              slot.queued_index = static_cast<uint32_t>(writer.queue.size());
              writer.queue.add(record.key, record.bits, record.is_float);
            }
          }
        }
        ++writer.handed;
        wake_writer = writer.asleep;
      }
      if (wake_writer) writer.wake.notify_one();
      if (swapped) {
        // The queue can only be non-empty again while it still holds this batch, so the positions stay valid.
        ++writer.queued_batch;
        for (size_t i = 0; i < kept; ++i) {
          dirty_[i]->second.queued_batch = writer.queued_batch;
          dirty_[i]->second.queued_index = static_cast<uint32_t>(i);
        }
      }
      writer.frame.clear();
    }
    dirty_.clear();
    // Reported last, so a sink that writes values cannot disturb the lists above.
    for (const std::string& key : unsavable) {
      if (!sink_) break;
      sink_(fmt::format("progress store: '{}' is NaN, which cannot be saved; kept in memory only", key));
    }
  }
  if (writer.has_messages.load(std::memory_order_acquire)) deliver_messages();
}

void ProgressStore::flush() {
  if (!writer_) return;
  Writer& writer = *writer_;
  {
    std::unique_lock lock(writer.mutex);
    // An empty request still wakes the writer, which makes it retry anything a failed commit left behind.
    const uint64_t target = ++writer.handed;
    writer.wake.notify_one();
    writer.done_changed.wait(lock, [&] { return writer.done >= target; });
  }
  deliver_messages();
}

void ProgressStore::deliver_messages() {
  std::vector<std::string> messages;
  {
    std::lock_guard lock(writer_->mutex);
    messages.swap(writer_->messages);
    writer_->has_messages.store(false, std::memory_order_relaxed);
  }
  if (!sink_) return;
  for (const std::string& message : messages) sink_(message);
}

std::vector<StoreEntry> ProgressStore::entries() const {
  std::vector<StoreEntry> result;
  result.reserve(values_.size());
  for (const auto& [key, slot] : values_) {
    StoreEntry entry{key, slot.is_float, 0, 0.0f};
    if (slot.is_float) {
      entry.float_value = std::bit_cast<float>(slot.bits);
    } else {
      entry.int_value = std::bit_cast<int32_t>(slot.bits);
    }
    result.push_back(std::move(entry));
  }
  std::sort(result.begin(), result.end(),
            [](const StoreEntry& a, const StoreEntry& b) { return a.key < b.key; });
  return result;
}

bool ProgressStore::file_backed() const { return writer_ != nullptr; }

const std::filesystem::path& ProgressStore::path() const { return path_; }

uint64_t ProgressStore::commits() const {
  return writer_ ? writer_->commits.load(std::memory_order_acquire) : 0;
}

}  // namespace convoy
