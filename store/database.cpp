#include "store/database.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>
#include <unordered_set>
#include <utility>

#include <fmt/core.h>

namespace convoy {
namespace {

namespace fs = std::filesystem;

// Short, because waiting only delays the writer thread and a failed commit is retried anyway.
constexpr int kBusyTimeoutMs = 50;

// The schema as SQLite keeps it: a store file holds this one table and nothing else. SQLite keeps each
// definition's text as it was created, and adding the checksum column to an old table gives this same text.
constexpr std::string_view kTable =
    "CREATE TABLE progress("
    "key TEXT PRIMARY KEY NOT NULL, "
    "type TEXT NOT NULL CHECK(type IN ('int','float')), "
    "value NOT NULL, "
    "checksum INTEGER) WITHOUT ROWID";
// The table before rows had checksums; its rows are trusted as they are in a sound file.
constexpr std::string_view kLegacyTable =
    "CREATE TABLE progress("
    "key TEXT PRIMARY KEY NOT NULL, "
    "type TEXT NOT NULL CHECK(type IN ('int','float')), "
    "value NOT NULL) WITHOUT ROWID";
constexpr const char* kAddChecksum = "ALTER TABLE progress ADD COLUMN checksum INTEGER";
// Rows come in key order, so a read stopped by a bad page can go on from the other end.
constexpr const char* kSelect = "SELECT key, type, value, checksum FROM progress ORDER BY key";
constexpr const char* kSelectBackward = "SELECT key, type, value, checksum FROM progress ORDER BY key DESC";
constexpr const char* kSelectLegacy = "SELECT key, type, value, NULL FROM progress ORDER BY key";
constexpr const char* kSelectLegacyBackward = "SELECT key, type, value, NULL FROM progress ORDER BY key DESC";
constexpr const char* kUpsertLegacy =
    "INSERT INTO progress(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

// An upsert of rows rows, numbered in order: key, type, value and checksum for each.
std::string upsert_sql(size_t rows) {
  std::string sql = "INSERT INTO progress(key, type, value, checksum) VALUES";
  for (size_t row = 0; row < rows; ++row) sql += row == 0 ? "(?,?,?,?)" : ",(?,?,?,?)";
  sql +=
      " ON CONFLICT(key) DO UPDATE SET "
      "type = excluded.type, value = excluded.value, checksum = excluded.checksum";
  return sql;
}

// FNV-1a over the row as stored: any single changed byte changes the sum, and the lengths keep one field
// from passing for part of another. value is the 64 bits SQLite holds (an integer, or a double's bits).
class RowSum {
 public:
  RowSum() = default;
  explicit RowSum(uint64_t sum) : sum_(sum) {}
  RowSum& text(std::string_view text) {
    word(text.size());
    for (char c : text) byte(static_cast<uint8_t>(c));
    return *this;
  }
  RowSum& word(uint64_t word) {
    for (int shift = 0; shift < 64; shift += 8) byte(static_cast<uint8_t>(word >> shift));
    return *this;
  }
  RowSum& byte(uint8_t byte) {
    sum_ = (sum_ ^ byte) * 1099511628211ull;
    return *this;
  }
  uint64_t sum() const { return sum_; }

 private:
  uint64_t sum_ = 14695981039346656037ull;
};

// The key is summed first, so its part can be kept (key_sum) and the rest added per write.
int64_t row_checksum(uint64_t key_part, std::string_view type, int storage, uint64_t value) {
  return std::bit_cast<int64_t>(
      RowSum(key_part).text(type).byte(static_cast<uint8_t>(storage)).word(value).sum());
}

std::string_view column_text(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  if (text == nullptr) return {};
  return {text, static_cast<size_t>(sqlite3_column_bytes(statement, column))};
}

}  // namespace

uint64_t key_sum(std::string_view key) { return RowSum().text(key).sum(); }

Problem classify(int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
      return Problem::kDamaged;
    default:
      return Problem::kUnavailable;
  }
}

Database::Database(sqlite3* db) : db_(db) {
  // Until setup() a close must not checkpoint, so a file found damaged is set aside exactly as it was found.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
}

Database::~Database() {
  for (sqlite3_stmt* statement : {select_, begin_, commit_, rollback_}) sqlite3_finalize(statement);
  for (sqlite3_stmt* statement : upserts_) sqlite3_finalize(statement);
  sqlite3_close(db_);  // the last connection to close checkpoints and removes the WAL
}

std::unique_ptr<Database> Database::FromBytes(std::string_view bytes) {
  sqlite3* raw = nullptr;
  if (sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    sqlite3_close(raw);
    return nullptr;
  }
  auto db = std::make_unique<Database>(raw);
  auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size()));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, bytes.data(), bytes.size());
  // A copy in memory has no WAL beside it, so it is read as a file of the rollback-journal kind.
  if (bytes.size() >= 20) copy[18] = copy[19] = 1;
  const auto size = static_cast<sqlite3_int64>(bytes.size());
  if (sqlite3_deserialize(raw, "main", copy, size, size,
                          SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
    return nullptr;  // the copy was freed by the failed call
  }
  return db;
}

bool Database::read_file(int64_t offset, char* out, size_t size) {
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || file == nullptr ||
      file->pMethods == nullptr) {
    return false;
  }
  // One call per chunk, since the interface counts in int.
  constexpr size_t kChunk = size_t{1} << 20;
  for (size_t done = 0; done < size;) {
    const size_t chunk = std::min(kChunk, size - done);
    if (file->pMethods->xRead(file, out + done, static_cast<int>(chunk),
                              offset + static_cast<int64_t>(done)) != SQLITE_OK) {
      return false;
    }
    done += chunk;
  }
  return true;
}

Problem Database::check(std::string& detail) {
  // The first read of the header is what tells garbage from a database.
  if (Problem p = exec("SELECT count(*) FROM sqlite_schema", detail); p != Problem::kNone) return p;
  // The format is decided by the whole schema, compared exactly: SQLite matches names without regard to
  // case, so a table found by a looser test could be read by SQLite while the store took the file for new.
  sqlite3_stmt* lookup = nullptr;
  if (Problem p = prepare("SELECT type, name, tbl_name, sql FROM sqlite_schema", lookup, detail);
      p != Problem::kNone) {
    return p;
  }
  int rc;
  int entries = 0;
  std::string odd;  // the first entry that is not the store's table
  while ((rc = sqlite3_step(lookup)) == SQLITE_ROW) {
    ++entries;
    const std::string_view sql = column_text(lookup, 3);
    const bool ours = column_text(lookup, 0) == "table" && column_text(lookup, 1) == "progress" &&
                      column_text(lookup, 2) == "progress" && (sql == kTable || sql == kLegacyTable);
    if (ours) {
      legacy_ = sql == kLegacyTable;
    } else if (odd.empty()) {
      odd = fmt::format("{} '{}': {}", column_text(lookup, 0), column_text(lookup, 1), sql);
    }
  }
  sqlite3_finalize(lookup);
  if (rc != SQLITE_DONE) return describe(rc, detail, false);
  if (entries == 0) {
    fresh_ = true;  // a new file: setup() creates the table
    return Problem::kNone;
  }
  if (!odd.empty() || entries != 1) {
    detail = fmt::format("its schema is not the progress store's ({})",
                         odd.empty() ? std::string("more than one progress table") : odd);
    return Problem::kDamaged;
  }
  if (Problem p = prepare(legacy_ ? kSelectLegacy : kSelect, select_, detail, true); p != Problem::kNone) {
    return p;
  }
  sqlite3_stmt* upsert = nullptr;
  const Problem problem = prepare(legacy_ ? kUpsertLegacy : upsert_sql(1).c_str(), upsert, detail, true);
  sqlite3_finalize(upsert);
  return problem;
}

TableRead Database::salvage(const fs::path& file) {
  TableRead result;
  result.problem = Problem::kDamaged;
  // The one table SQLite itself knows, by the name its definition gives, read by position: rows whose
  // checksum still matches are the player's values whatever happened to the words around them.
  sqlite3_stmt* tables = nullptr;
  if (sqlite3_prepare_v2(db_,
                         "SELECT name, ncol FROM pragma_table_list WHERE schema = 'main' AND type = 'table' "
                         "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                         -1, &tables, nullptr) != SQLITE_OK) {
    return result;
  }
  std::vector<std::string> names;
  while (sqlite3_step(tables) == SQLITE_ROW) {
    if (sqlite3_column_int(tables, 1) == 4) names.emplace_back(column_text(tables, 0));
  }
  sqlite3_finalize(tables);
  if (names.size() != 1) return result;
  // The name is the file's, so it goes in quoted as an identifier and cannot change what the query does.
  std::string quoted;
  for (char c : names[0]) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  sqlite3_stmt* rows = nullptr;
  if (sqlite3_prepare_v2(db_, fmt::format("SELECT * FROM main.\"{}\"", quoted).c_str(), -1, &rows, nullptr) ==
      SQLITE_OK) {
    read_rows(rows, file, result);
  }
  sqlite3_finalize(rows);
  result.skipped.clear();
  return result;
}

Problem Database::setup(std::string& detail) {
  if (Problem p = exec("PRAGMA journal_mode=WAL", detail); p != Problem::kNone) return p;
  if (Problem p = exec("PRAGMA synchronous=NORMAL", detail); p != Problem::kNone) return p;
  // The WAL file is reused after a checkpoint; this truncates it back down only if a burst made it larger
  // than the writer's checkpoint interval makes it, since truncating and regrowing costs every time.
  if (Problem p = exec("PRAGMA journal_size_limit=4194304", detail); p != Problem::kNone) return p;
  sqlite3_wal_autocheckpoint(db_, 0);  // the writer checkpoints on its own schedule instead
  if (legacy_) {
    // Its rows keep a null checksum, which marks them as trusted, until they are next written.
    if (Problem p = exec(kAddChecksum, detail, true); p != Problem::kNone) return p;
    sqlite3_finalize(select_);
    select_ = nullptr;
    legacy_ = false;
  }
  if (fresh_) {
    if (Problem p = exec(std::string(kTable).c_str(), detail, true); p != Problem::kNone) return p;
    fresh_ = false;
  }
  if (!select_) {
    if (Problem p = prepare(kSelect, select_, detail, true); p != Problem::kNone) return p;
  }
  // The one-row upsert serves most frames; preparing it here also proves the table takes the upserts.
  if (Problem p = prepare(upsert_sql(1).c_str(), upserts_[0], detail, true); p != Problem::kNone) return p;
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
  const int rc = read_rows(select_, file, result);
  sqlite3_reset(select_);
  if (rc == SQLITE_DONE) return result;
  result.problem = classify(rc);
  result.detail = sqlite3_errmsg(db_);
  if (result.problem != Problem::kDamaged) return result;
  sqlite3_stmt* backward = nullptr;
  if (sqlite3_prepare_v2(db_, legacy_ ? kSelectLegacyBackward : kSelectBackward, -1, &backward, nullptr) ==
      SQLITE_OK) {
    std::unordered_set<std::string> seen;
    for (const StoredValue& value : result.values) seen.insert(value.key);
    TableRead rest;
    read_rows(backward, file, rest);
    for (StoredValue& value : rest.values) {
      if (!seen.contains(value.key)) result.values.push_back(std::move(value));
    }
    result.failed += rest.failed;
  }
  sqlite3_finalize(backward);
  return result;
}

int Database::read_rows(sqlite3_stmt* statement, const fs::path& file, TableRead& result) {
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    // The storage classes first: asking for a column as another type converts it.
    const int storage = sqlite3_column_type(statement, 2);
    const bool has_checksum = sqlite3_column_type(statement, 3) != SQLITE_NULL;
    const bool has_key = sqlite3_column_type(statement, 0) != SQLITE_NULL;
    StoredValue value{std::string(column_text(statement, 0))};
    const std::string_view type = column_text(statement, 1);
    sqlite3_int64 integer = 0;
    double real = 0.0;
    uint64_t stored = 0;
    if (storage == SQLITE_INTEGER) {
      integer = sqlite3_column_int64(statement, 2);
      stored = static_cast<uint64_t>(integer);
    } else if (storage == SQLITE_FLOAT) {
      real = sqlite3_column_double(statement, 2);
      stored = std::bit_cast<uint64_t>(real);
    }
    if (has_checksum) {
      if (sqlite3_column_type(statement, 3) != SQLITE_INTEGER ||
          sqlite3_column_int64(statement, 3) != row_checksum(key_sum(value.key), type, storage, stored)) {
        ++result.failed;
        continue;
      }
      value.checked = true;
    }
    if (!has_key) {
      result.skipped.push_back(
          fmt::format("progress store: skipped a row without a key in {}", file.string()));
      continue;
    }
    std::string problem;
    if (type == "int") {
      if (storage != SQLITE_INTEGER) {
        problem = "an int needs an integer value";
      } else if (integer < std::numeric_limits<int32_t>::min() ||
                 integer > std::numeric_limits<int32_t>::max()) {
        problem = fmt::format("{} does not fit in 32 bits", integer);
      } else {
        value.bits = std::bit_cast<uint32_t>(static_cast<int32_t>(integer));
      }
    } else if (type == "float") {
      if (storage != SQLITE_FLOAT) {
        problem = "a float needs a real value";
      } else if (std::isfinite(real) && std::fabs(real) > FLT_MAX) {
        problem = fmt::format("{} is out of float range", real);
      } else {
        value.bits = std::bit_cast<uint32_t>(static_cast<float>(real));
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
  return rc;
}

bool Database::write_rows(std::string& error) {
  if (!step(begin_)) return fail(error);
  bool ok = true;
  for (size_t at = 0; ok && at < rows_.size(); at += kRowsPerStatement) {
    ok = upsert(std::span(rows_).subspan(at, std::min(kRowsPerStatement, rows_.size() - at)));
  }
  if (ok && step(commit_)) return true;
  fail(error);
  if (!sqlite3_get_autocommit(db_)) step(rollback_);
  return false;
}

bool Database::upsert(std::span<const Row> rows) {
  sqlite3_stmt*& statement = upserts_[rows.size() - 1];
  if (statement == nullptr &&
      sqlite3_prepare_v3(db_, upsert_sql(rows.size()).c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement,
                         nullptr) != SQLITE_OK) {
    return false;
  }
  int column = 1;
  for (const Row& row : rows) {
    sqlite3_bind_text(statement, column, row.key.data(), static_cast<int>(row.key.size()), SQLITE_STATIC);
    if (row.is_float) {
      // Every float is exactly representable as a double, so the bits survive the round trip.
      const double value = std::bit_cast<float>(row.bits);
      sqlite3_bind_text(statement, column + 1, "float", 5, SQLITE_STATIC);
      sqlite3_bind_double(statement, column + 2, value);
      sqlite3_bind_int64(statement, column + 3,
                         row_checksum(row.key_sum, "float", SQLITE_FLOAT, std::bit_cast<uint64_t>(value)));
    } else {
      const sqlite3_int64 value = std::bit_cast<int32_t>(row.bits);
      sqlite3_bind_text(statement, column + 1, "int", 3, SQLITE_STATIC);
      sqlite3_bind_int64(statement, column + 2, value);
      sqlite3_bind_int64(statement, column + 3,
                         row_checksum(row.key_sum, "int", SQLITE_INTEGER, static_cast<uint64_t>(value)));
    }
    column += 4;
  }
  return step(statement);
}

bool Database::pages_sound() {
  sqlite3_stmt* check = nullptr;
  bool sound = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
               sqlite3_step(check) == SQLITE_ROW && column_text(check, 0) == "ok" &&
               sqlite3_step(check) == SQLITE_DONE;
  sqlite3_finalize(check);
  return sound;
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
  return classify(rc);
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

Opened open_database(const fs::path& file) {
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
  if (rc != SQLITE_OK) return {nullptr, classify(rc), db->error()};
  return {std::move(db), Problem::kNone, {}};
}

}  // namespace convoy
