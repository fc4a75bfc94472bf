#pragma once
// The progress store's SQLite side: one connection to a store file, the progress table's layout (each row
// carries a checksum over its key, type and value), and the prepared statements that read and write it.
// Knows nothing of threads or of what to do with a bad file.

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace convoy {

// What stopped a connection from being usable; the two call for opposite reactions.
enum class Problem {
  kNone,
  kDamaged,      // the file is not a usable progress database: set it aside and start over
  kUnavailable,  // the file cannot be reached or written right now: keep values in memory and retry
};

Problem classify(int rc);

// The part of a row's checksum that covers its key. A writer that saves the same key again and again keeps
// it beside the key, so each write sums only the type and the value.
uint64_t key_sum(std::string_view key);

// One value as read from the progress table.
struct StoredValue {
  std::string key;
  uint32_t bits = 0;  // an int32_t or a float
  bool is_float = false;
  // Its row carries a checksum and it matches. Rows saved before rows had checksums carry none; they are
  // trusted in a sound file, but nothing vouches for them in a damaged one.
  bool checked = false;
};

// What reading the whole progress table found.
struct TableRead {
  std::vector<StoredValue> values;   // the usable rows
  std::vector<std::string> skipped;  // a message for each row that could not be used
  size_t failed = 0;                 // rows whose checksum does not match: damaged, never used
  Problem problem = Problem::kNone;  // what stopped the reading early, if anything
  std::string detail;
};

// One SQLite connection and its prepared statements; closing in the destructor keeps every error path tidy.
class Database {
 public:
  explicit Database(sqlite3* db);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // A read-only connection to a copy of a database file held in memory.
  static std::unique_ptr<Database> FromBytes(std::string_view bytes);

  // Bytes of the main file, read through SQLite's own file handle: opening the file a second time would
  // drop the locks this process holds on it when closed.
  bool read_file(int64_t offset, char* out, size_t size);

  // Checks, by reading only, that the file can hold progress. Until setup() succeeds the connection does not
  // checkpoint on close either, so a file found damaged is set aside exactly as it was found.
  Problem check(std::string& detail);
  // Readies the connection for writing, giving a table of rows without checksums its checksum column; only
  // called once the file is known to be usable.
  Problem setup(std::string& detail);

  // Every row of the progress table; file only names the file in messages. When something stops the reading
  // in key order, what lies beyond it is read in reverse order, so one bad page costs only its own rows.
  TableRead read(const std::filesystem::path& file);
  // What can still be read from a file whose schema check() refused: the rows of its one table of four
  // columns, read by position (the checksummed ones are the ones to trust).
  TableRead salvage(const std::filesystem::path& file);
  const char* error() const { return sqlite3_errmsg(db_); }
  // SQLite's own check of every page and index of the file finds nothing wrong.
  bool pages_sound();

  // Writes every record that for_each passes to its callback (key, key_sum(key), bits, is_float) in one
  // transaction; on failure nothing is written and error says why.
  template <typename ForEach>
  bool write(const ForEach& for_each, std::string& error) {
    rows_.clear();
    for_each([&](std::string_view key, uint64_t sum, uint32_t bits, bool is_float) {
      rows_.push_back({key, sum, bits, is_float});
    });
    return write_rows(error);
  }

  void checkpoint();

 private:
  Problem exec(const char* sql, std::string& detail, bool schema = false);
  Problem prepare(const char* sql, sqlite3_stmt*& statement, std::string& detail, bool schema = false);
  Problem describe(int rc, std::string& detail, bool schema);
  // Reads rows from statement until the end or an error; returns the step's last result code.
  int read_rows(sqlite3_stmt* statement, const std::filesystem::path& file, TableRead& result);
  struct Row {
    std::string_view key;
    uint64_t key_sum;
    uint32_t bits;
    bool is_float;
  };
  // A batch goes out as multi-row upserts of at most this many rows, each size's statement prepared once:
  // a statement per row costs a step and a reset each, and one statement for any size would mean preparing
  // it again for every batch.
  static constexpr size_t kRowsPerStatement = 64;

  bool write_rows(std::string& error);
  bool upsert(std::span<const Row> rows);
  bool step(sqlite3_stmt* statement);
  bool fail(std::string& error);

  sqlite3* db_;
  bool legacy_ = false;  // the progress table has no checksum column yet
  bool fresh_ = false;   // the file has no schema yet
  sqlite3_stmt* select_ = nullptr;
  // upserts_[n - 1] writes n rows; prepared when a batch first needs it.
  std::array<sqlite3_stmt*, kRowsPerStatement> upserts_{};
  std::vector<Row> rows_;  // the batch being written, kept to reuse its memory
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

// Creates the file's folder if needed and opens the file; reads nothing yet.
Opened open_database(const std::filesystem::path& file);

}  // namespace convoy
