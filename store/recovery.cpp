#include "store/recovery.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include <fmt/core.h>

namespace convoy {
namespace {

namespace fs = std::filesystem;

std::string timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

fs::path with_suffix(const fs::path& file, std::string_view suffix) {
  fs::path result = file;
  result += suffix;
  return result;
}

// Moves a damaged file and its WAL companions to a name not used yet. Returns the new name, or nothing with
// error filled; in that case the damaged file is still at its old name, so nothing was overwritten.
std::optional<fs::path> move_aside(const fs::path& file, std::string& error) {
  static constexpr std::string_view kCompanions[] = {"-wal", "-shm"};
  const fs::path base = with_suffix(file, ".damaged-" + timestamp());
  fs::path target;
  for (int counter = 1;; ++counter) {
    target = counter == 1 ? base : with_suffix(base, fmt::format("-{}", counter));
    std::error_code ec;
    bool taken = fs::exists(fs::symlink_status(target, ec));
    for (std::string_view companion : kCompanions) {
      taken = taken || fs::exists(fs::symlink_status(with_suffix(target, companion), ec));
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
    const fs::path from = with_suffix(file, companion);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(from, ec))) continue;
    const fs::path to = with_suffix(target, companion);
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

// What the main file's header says, checked against the file itself. SQLite reads a missing page, or the
// missing end of one, as zeros and its integrity check passes, so a file cut short would serve wrong values.
struct PageCheck {
  std::string damage;      // empty for a sound file
  uint32_t page_size = 0;  // known only when the header can be read
  int64_t size = 0;        // of the main file
  bool empty_with_log = false;
};

uint32_t big_endian(const unsigned char* bytes, int count) {
  uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
  return value;
}

constexpr size_t kHeaderSize = 100;
constexpr std::string_view kMagic{"SQLite format 3\0", 16};

// A checkpoint copies pages from the WAL into the main file in page order, page 1 (whose header declares
// the new size) first, so a crash part-way leaves the main file short of what its header declares. SQLite
// then finishes from the WAL, which still holds every missing page, so such a file is not damaged. That
// state needs a WAL whose first frame belongs to it (its salts match the WAL header's).
bool wal_holds_frames(const fs::path& file, uint32_t page_size) {
  constexpr size_t kWalHeader = 32;
  constexpr size_t kFrameHeader = 24;
  const fs::path wal = with_suffix(file, "-wal");
  std::error_code ec;
  const uintmax_t size = fs::file_size(wal, ec);
  if (ec || size < kWalHeader + kFrameHeader + page_size) return false;
  // The WAL carries no locks, so reading it through a file of our own is safe (unlike the main file).
  std::ifstream in(wal, std::ios::binary);
  unsigned char bytes[kWalHeader + kFrameHeader];
  if (!in.read(reinterpret_cast<char*>(bytes), sizeof bytes)) return false;
  const uint32_t magic = big_endian(bytes, 4);
  return (magic == 0x377f0682 || magic == 0x377f0683) && big_endian(bytes + 8, 4) == page_size &&
         std::memcmp(bytes + 16, bytes + kWalHeader + 8, 8) == 0;
}

PageCheck check_pages(Database& db, const fs::path& file) {
  PageCheck check;
  // Asked of the file system: SQLite reports a one-byte file as empty and would start a new store over it.
  std::error_code ec;
  check.size = static_cast<int64_t>(fs::file_size(file, ec));
  if (ec) return check;  // the first read reports the trouble
  if (check.size == 0) {
    // SQLite takes an empty file for a new store and deletes the log beside it, with every commit in it.
    const uintmax_t wal = fs::file_size(with_suffix(file, "-wal"), ec);
    if (!ec && wal > 0) {
      check.damage = fmt::format("it is empty while its write-ahead log holds {} bytes", wal);
      check.empty_with_log = true;
    }
    return check;
  }
  if (check.size < static_cast<int64_t>(kHeaderSize)) {
    check.damage = fmt::format("it is only {} byte{} long, too short for a database header", check.size,
                               check.size == 1 ? "" : "s");
    return check;
  }
  unsigned char header[kHeaderSize];
  if (!db.read_file(0, reinterpret_cast<char*>(header), sizeof header)) return check;
  if (std::string_view(reinterpret_cast<const char*>(header), kMagic.size()) != kMagic) {
    check.damage = "it does not start with a database header";
    return check;
  }
  const uint32_t page_size = big_endian(header + 16, 2) == 1 ? 65536 : big_endian(header + 16, 2);
  if (page_size < 512 || page_size > 65536 || !std::has_single_bit(page_size)) {
    check.damage = fmt::format("its header gives {} as the page size", page_size);
    return check;
  }
  check.page_size = page_size;
  if (wal_holds_frames(file, page_size)) return check;
  // The size in the header counts only when it was written along with the change counter (older writers
  // left it stale). A file longer than declared is not damaged by that alone: SQLite ignores the rest.
  const uint32_t declared =
      big_endian(header + 92, 4) == big_endian(header + 24, 4) ? big_endian(header + 28, 4) : 0;
  if (check.size % page_size != 0) {
    check.damage =
        fmt::format("it is {} bytes long, not a whole number of {}-byte pages", check.size, page_size);
  } else if (check.size / page_size < declared) {
    check.damage =
        fmt::format("it holds {} pages where its header declares {}", check.size / page_size, declared);
  }
  return check;
}

// Reads what it can from a copy of a file whose size does not match its header: the missing end of the
// last page reads as zeros (as SQLite would read it) and the header is made to declare the pages present,
// so the rows on those pages can be read and checked.
TableRead read_copy(Database& db, const PageCheck& check, const fs::path& file) {
  TableRead nothing;
  nothing.problem = Problem::kDamaged;
  if (check.page_size == 0) return nothing;
  const int64_t pages = (check.size + check.page_size - 1) / check.page_size;
  std::string bytes(static_cast<size_t>(pages) * check.page_size, '\0');
  if (!db.read_file(0, bytes.data(), static_cast<size_t>(check.size))) return nothing;
  for (int shift = 24, at = 28; shift >= 0; shift -= 8, ++at) {
    bytes[static_cast<size_t>(at)] = static_cast<char>(pages >> shift);
  }
  std::memcpy(bytes.data() + 92, bytes.data() + 24, 4);
  std::unique_ptr<Database> copy = Database::FromBytes(bytes);
  std::string detail;
  if (!copy || copy->check(detail) != Problem::kNone) return nothing;
  return copy->read(file);
}

// One try at opening the file as it is.
struct Attempt {
  std::unique_ptr<Database> db;  // null unless problem is kNone
  TableRead read;                // with read_values, or when found damaged: what could be read
  Problem problem = Problem::kNone;
  std::string detail;
};

// A folder of its own under the temporary folder, removed with everything in it when done: a copy of a
// store file opened there can be read whatever state the original's folder is in.
class ScratchDir {
 public:
  ScratchDir() {
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) return;
    std::string name = (base / "convoy-store-XXXXXX").string();
    if (mkdtemp(name.data()) != nullptr) path_ = name;
  }
  ~ScratchDir() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::optional<std::string> read_whole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes{std::istreambuf_iterator<char>(in), {}};
  if (in.bad()) return std::nullopt;
  return bytes;
}

bool write_whole(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

Attempt try_open(const fs::path& file, bool read_values);

// Reads a copy of the main file and its log, opened in a scratch folder. main stands in for the main
// file's bytes when given; the log is copied as it is.
Attempt read_through_copy(const fs::path& file, const std::optional<std::string>& main) {
  Attempt attempt;
  attempt.problem = Problem::kUnavailable;
  ScratchDir scratch;
  if (scratch.path().empty()) {
    attempt.detail = "no temporary folder to read a copy of it in";
    return attempt;
  }
  const fs::path copy = scratch.path() / "progress.db";
  std::optional<std::string> bytes = main ? main : read_whole(file);
  if (!bytes || !write_whole(copy, *bytes)) {
    attempt.detail = fmt::format("cannot copy {} to read it", file.string());
    return attempt;
  }
  std::error_code ec;
  if (fs::is_regular_file(with_suffix(file, "-wal"), ec)) {
    std::optional<std::string> log = read_whole(with_suffix(file, "-wal"));
    if (!log || !write_whole(with_suffix(copy, "-wal"), *log)) {
      attempt.detail = fmt::format("cannot copy the write-ahead log of {} to read it", file.string());
      return attempt;
    }
  }
  attempt = try_open(copy, true);
  attempt.db.reset();  // before the scratch folder goes
  return attempt;
}

// The newest page 1 a log holds (from frames of its current generation, as its salts say), or nothing.
// Put in place of an empty main file it lets SQLite read every page from the log.
std::optional<std::string> page_one_from_log(const fs::path& file) {
  constexpr size_t kWalHeader = 32;
  constexpr size_t kFrameHeader = 24;
  const std::optional<std::string> log = read_whole(with_suffix(file, "-wal"));
  if (!log || log->size() < kWalHeader) return std::nullopt;
  const auto* bytes = reinterpret_cast<const unsigned char*>(log->data());
  const uint32_t magic = big_endian(bytes, 4);
  const uint32_t page_size = big_endian(bytes + 8, 4);
  if ((magic != 0x377f0682 && magic != 0x377f0683) || page_size < 512 || page_size > 65536 ||
      !std::has_single_bit(page_size)) {
    return std::nullopt;
  }
  std::optional<std::string> page_one;
  for (size_t at = kWalHeader; at + kFrameHeader + page_size <= log->size(); at += kFrameHeader + page_size) {
    if (std::memcmp(bytes + at + 8, bytes + 16, 8) != 0) break;  // a frame of an older generation
    if (big_endian(bytes + at, 4) == 1) page_one = log->substr(at + kFrameHeader, page_size);
  }
  return page_one;
}

Attempt try_open(const fs::path& file, bool read_values) {
  Attempt attempt;
  Opened opened = open_database(file);
  attempt.problem = opened.problem;
  attempt.detail = std::move(opened.detail);
  if (attempt.problem != Problem::kNone) return attempt;
  Database& db = *opened.db;
  if (PageCheck pages = check_pages(db, file); !pages.damage.empty()) {
    attempt.problem = Problem::kDamaged;
    attempt.detail = std::move(pages.damage);
    if (pages.empty_with_log) {
      // The committed values are all in the log: read them from a copy that puts its page 1 in place.
      if (std::optional<std::string> page_one = page_one_from_log(file)) {
        opened.db.reset();  // SQLite must not see the empty file as a new store and delete the log
        attempt.read = read_through_copy(file, page_one).read;
      }
    } else {
      attempt.read = read_copy(db, pages, file);
    }
    return attempt;
  }
  attempt.problem = db.check(attempt.detail);
  if (attempt.problem == Problem::kDamaged) attempt.read = db.salvage(file);
  // Reading before setup() means a file found damaged halfway through reading is still untouched.
  if (attempt.problem == Problem::kNone && read_values) {
    attempt.read = db.read(file);
    attempt.problem = attempt.read.problem;
    attempt.detail = attempt.read.detail;
    if (attempt.problem == Problem::kNone && attempt.read.failed > 0) {
      attempt.problem = Problem::kDamaged;
      attempt.detail = attempt.read.failed == 1
                           ? std::string("a stored value fails its checksum")
                           : fmt::format("{} stored values fail their checksum", attempt.read.failed);
      // A version of the game from before the checksums rewrites values and leaves their checksums as
      // they were; nothing on the page tells that from a value changed on disk, so both are named.
      if (db.pages_sound()) {
        attempt.detail +=
            " while every page is sound: the file was most likely last written by an older version of the "
            "game, which does not keep the checksums, or those values were changed on disk";
      }
    }
  }
  if (attempt.problem == Problem::kNone) {
    attempt.problem = db.setup(attempt.detail);
    if (attempt.problem == Problem::kDamaged && !read_values) attempt.read = db.read(file);
  }
  if (attempt.problem == Problem::kNone) attempt.db = std::move(opened.db);
  return attempt;
}

// What a damaged file still holds that can be trusted: rows whose checksum matches.
std::vector<StoredValue> keep_intact(TableRead& read, size_t& unchecked) {
  std::vector<StoredValue> intact;
  unchecked = 0;
  for (StoredValue& value : read.values) {
    if (value.checked) {
      intact.push_back(std::move(value));
    } else {
      ++unchecked;
    }
  }
  return intact;
}

std::string kept_words(size_t intact, size_t unchecked) {
  std::string kept = intact == 0 ? std::string("; none of its values read back intact")
                                 : fmt::format(", keeping the {} values that read back intact", intact);
  if (unchecked > 0) {
    kept += fmt::format(" ({} saved without a checksum could not be checked and were left out)", unchecked);
  }
  return kept;
}

}  // namespace

Connection connect(const fs::path& file, bool read_values) {
  Connection result;
  Attempt first = try_open(file, read_values);
  if (first.problem == Problem::kNone) {
    result.db = std::move(first.db);
    result.values = std::move(first.read.values);
    result.notes = std::move(first.read.skipped);
    return result;
  }
  if (first.problem == Problem::kUnavailable) {
    result.unavailable = std::move(first.detail);
    if (!read_values) return result;
    // A file that cannot be written may still be read: through a copy, since SQLite will not open a store
    // in its folder without writing beside it.
    std::error_code ec;
    const fs::file_type type = fs::symlink_status(file, ec).type();
    if (type == fs::file_type::not_found || ec == std::errc::no_such_file_or_directory ||
        ec == std::errc::not_a_directory) {
      return result;  // nothing there to read
    }
    Attempt copy = read_through_copy(file, std::nullopt);
    if (copy.problem == Problem::kNone) {
      result.values = std::move(copy.read.values);
      result.notes = std::move(copy.read.skipped);
    } else if (copy.problem == Problem::kDamaged) {
      // Set aside when the file can be written again; until then only what its checksums vouch for.
      size_t unchecked = 0;
      result.values = keep_intact(copy.read, unchecked);
      result.notes.push_back(fmt::format(
          "progress store: {} is damaged ({}); serving the {} values that read back intact until it can be "
          "set aside",
          file.string(), copy.detail, result.values.size()));
    } else {
      result.read = false;
      result.unread = std::move(copy.detail);
    }
    return result;
  }
  size_t unchecked = 0;
  std::vector<StoredValue> intact = keep_intact(first.read, unchecked);
  std::string error;
  std::optional<fs::path> aside = move_aside(file, error);
  if (!aside) {
    // Served from memory all the same; they are carried over once a later try can set the file aside.
    result.values = std::move(intact);
    result.unavailable =
        fmt::format("it is damaged ({}) and could not be set aside: {}", first.detail, error);
    return result;
  }
  // Notes about single rows of a damaged file would only confuse; one message says what became of it.
  result.notes.push_back(fmt::format(
      "progress store: {} is damaged ({}); moved it to {} and started a fresh file in its place{}",
      file.string(), first.detail, aside->string(), kept_words(intact.size(), unchecked)));
  Attempt fresh = try_open(file, false);
  bool saved = fresh.problem == Problem::kNone;
  error = std::move(fresh.detail);
  if (saved && !intact.empty()) {
    saved = fresh.db->write(
        [&](auto&& write) {
          for (const StoredValue& value : intact)
            write(value.key, key_sum(value.key), value.bits, value.is_float);
        },
        error);
  }
  if (saved) {
    result.db = std::move(fresh.db);
  } else {
    result.unavailable = std::move(error);
    result.unsaved = intact;
  }
  result.values = std::move(intact);
  return result;
}

}  // namespace convoy
