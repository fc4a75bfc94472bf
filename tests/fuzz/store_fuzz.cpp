// The progress store opened on arbitrary file bytes. Whatever the bytes, opening never crashes, and the
// store never serves a value the file does not hold: every value served is a row SQLite itself reads from
// the same bytes (when it can read them at all), with the same type and the same bits.

#include <sqlite3.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <utility>

#include "store/progress_store.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

namespace fs = std::filesystem;

// (is_float, bits) of every row, by key, as SQLite reads the bytes; false when it cannot.
using Rows = std::map<std::string, std::set<std::pair<bool, uint32_t>>>;

bool rows_of(const std::string& bytes, Rows& rows) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return false;
  }
  auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size() + 1));
  std::memcpy(copy, bytes.data(), bytes.size());
  if (bytes.size() >= 20) copy[18] = copy[19] = 1;  // a copy in memory has no WAL beside it
  bool ok = sqlite3_deserialize(db, "main", copy, static_cast<sqlite3_int64>(bytes.size()),
                                static_cast<sqlite3_int64>(bytes.size() + 1),
                                SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) == SQLITE_OK;
  sqlite3_stmt* select = nullptr;
  ok = ok &&
       sqlite3_prepare_v2(db, "SELECT key, type, value FROM progress", -1, &select, nullptr) == SQLITE_OK;
  int rc = SQLITE_DONE;
  while (ok && (rc = sqlite3_step(select)) == SQLITE_ROW) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
    if (key == nullptr || type == nullptr) continue;
    const std::string name(key, static_cast<size_t>(sqlite3_column_bytes(select, 0)));
    if (std::strcmp(type, "float") == 0 && sqlite3_column_type(select, 2) == SQLITE_FLOAT) {
      rows[name].insert(
          {true, std::bit_cast<uint32_t>(static_cast<float>(sqlite3_column_double(select, 2)))});
    } else if (std::strcmp(type, "int") == 0 && sqlite3_column_type(select, 2) == SQLITE_INTEGER) {
      rows[name].insert(
          {false, std::bit_cast<uint32_t>(static_cast<int32_t>(sqlite3_column_int64(select, 2)))});
    }
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
  // Rows read before an error are still rows of the file, but a store may read past a bad page from the
  // other end: only a complete reading is a full account of what the file holds.
  return ok && rc == SQLITE_DONE;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path dir = convoy::fuzz::scratch_dir() / "store";
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  const fs::path file = dir / "progress.db";
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

  Rows rows;
  const bool known = rows_of(bytes, rows);
  auto store = convoy::ProgressStore::open(file, [](const std::string&) {});
  for (const convoy::StoreEntry& entry : store->entries()) {
    const uint32_t bits = entry.is_float ? std::bit_cast<uint32_t>(entry.float_value)
                                         : std::bit_cast<uint32_t>(entry.int_value);
    if (known && !rows[entry.key].contains({entry.is_float, bits})) {
      std::fprintf(stderr, "the store served '%s' = %s 0x%08x, which the file does not hold\n",
                   entry.key.c_str(), entry.is_float ? "float" : "int", bits);
      std::abort();
    }
  }
  store.reset();
  fs::remove_all(dir, ec);
  return 0;
}
