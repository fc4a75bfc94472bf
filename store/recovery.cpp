#include "store/recovery.h"

#include <ctime>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include <fmt/core.h>

namespace convoy {
namespace {

namespace fs = std::filesystem;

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

}  // namespace

Connection Connect(const fs::path& file, bool read_values) {
  Connection result;
  for (int attempt = 0; attempt < 2; ++attempt) {
    Opened opened = OpenDatabase(file);
    TableRead read;
    // Reading before setup() means a file found damaged halfway through reading is still untouched.
    if (opened.problem == Problem::kNone && read_values) {
      read = opened.db->read(file);
      opened.problem = read.problem;
      opened.detail = read.detail;
    }
    if (opened.problem == Problem::kNone) opened.problem = opened.db->setup(opened.detail);
    if (opened.problem != Problem::kNone) opened.db.reset();
    if (opened.problem == Problem::kNone) {
      result.db = std::move(opened.db);
      result.values = std::move(read.values);
      for (std::string& note : read.skipped) result.notes.push_back(std::move(note));
      return result;
    }
    if (opened.problem == Problem::kUnavailable || attempt == 1) {
      // A file read in full but not writable still serves its values from memory. Notes about rows of a
      // file that turned out damaged would only confuse.
      if (opened.problem == Problem::kUnavailable) {
        if (read.problem == Problem::kNone) result.values = std::move(read.values);
        for (std::string& note : read.skipped) result.notes.push_back(std::move(note));
      }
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

}  // namespace convoy
