#include "store/database.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>
#include <system_error>
#include <utility>

#include <fmt/core.h>

namespace convoy {
namespace {

namespace fs = std::filesystem;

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

}  // namespace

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

Database::~Database() {
  for (sqlite3_stmt* statement : {select_, upsert_, begin_, commit_, rollback_}) sqlite3_finalize(statement);
  sqlite3_close(db_);  // the last connection to close checkpoints and removes the WAL
}

Problem Database::check(std::string& detail) {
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

Problem Database::setup(std::string& detail) {
  if (Problem p = exec("PRAGMA journal_mode=WAL", detail); p != Problem::kNone) return p;
  if (Problem p = exec("PRAGMA synchronous=NORMAL", detail); p != Problem::kNone) return p;
  // The WAL file is reused after a checkpoint; this truncates it back down only if a burst made it larger
  // than the writer's checkpoint interval makes it, since truncating and regrowing costs every time.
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

TableRead Database::read(const fs::path& file) {
  TableRead result;
  if (select_ == nullptr) return result;
  int rc;
  while ((rc = sqlite3_step(select_)) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select_, 0));
    if (text == nullptr) {
      result.skipped.push_back(
          fmt::format("progress store: skipped a row without a key in {}", file.string()));
      continue;
    }
    StoredValue value{std::string(text, static_cast<size_t>(sqlite3_column_bytes(select_, 0)))};
    const auto* type_text = reinterpret_cast<const char*>(sqlite3_column_text(select_, 1));
    const std::string_view type = type_text ? type_text : "";
    const int storage = sqlite3_column_type(select_, 2);
    std::string problem;
    if (type == "int") {
      const sqlite3_int64 number = sqlite3_column_int64(select_, 2);
      if (storage != SQLITE_INTEGER) {
        problem = "an int needs an integer value";
      } else if (number < std::numeric_limits<int32_t>::min() ||
                 number > std::numeric_limits<int32_t>::max()) {
        problem = fmt::format("{} does not fit in 32 bits", number);
      } else {
        value.bits = std::bit_cast<uint32_t>(static_cast<int32_t>(number));
      }
    } else if (type == "float") {
      const double number = sqlite3_column_double(select_, 2);
      if (storage != SQLITE_FLOAT) {
        problem = "a float needs a real value";
      } else if (std::isfinite(number) && std::fabs(number) > FLT_MAX) {
        problem = fmt::format("{} is out of float range", number);
      } else {
        value.bits = std::bit_cast<uint32_t>(static_cast<float>(number));
        value.is_float = true;
      }
    } else {
      problem = fmt::format("unknown type '{}'", type);
    }
    if (!problem.empty()) {
      result.skipped.push_back(
          fmt::format("progress store: skipped '{}' in {}: {}", value.key, file.string(), problem));
      continue;
    }
    result.values.push_back(std::move(value));
  }
  sqlite3_reset(select_);
  if (rc != SQLITE_DONE) {
    result.problem = Classify(rc);
    result.detail = sqlite3_errmsg(db_);
  }
  return result;
}

bool Database::upsert(std::string_view key, uint32_t bits, bool is_float) {
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_text(upsert_, 2, is_float ? "float" : "int", -1, SQLITE_STATIC);
  if (is_float) {
    // Every float is exactly representable as a double, so the bits survive the round trip.
    sqlite3_bind_double(upsert_, 3, std::bit_cast<float>(bits));
  } else {
    sqlite3_bind_int(upsert_, 3, std::bit_cast<int32_t>(bits));
  }
  return step(upsert_);
}

void Database::checkpoint() {
  // A failed checkpoint loses nothing (the WAL keeps the data) and a broken disk shows up on the next commit.
  sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

Problem Database::exec(const char* sql, std::string& detail, bool schema) {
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

Problem Database::prepare(const char* sql, sqlite3_stmt*& statement, std::string& detail, bool schema) {
  int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
  return rc == SQLITE_OK ? Problem::kNone : describe(rc, detail, schema);
}

// A plain SQL error while setting up the table means the file holds some other layout.
Problem Database::describe(int rc, std::string& detail, bool schema) {
  if (schema && (rc & 0xff) == SQLITE_ERROR) {
    detail = fmt::format("its progress table cannot be used: {}", sqlite3_errmsg(db_));
    return Problem::kDamaged;
  }
  detail = sqlite3_errmsg(db_);
  return Classify(rc);
}

bool Database::step(sqlite3_stmt* statement) {
  int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

bool Database::fail(std::string& error) {
  error = sqlite3_errmsg(db_);
  return false;
}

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

}  // namespace convoy
