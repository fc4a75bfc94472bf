#include "app/cli.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <system_error>

#include <fmt/format.h>

#include "app/scenario_objects.h"
#include "app/scenario_parser.h"
#include "app/scenario_runner.h"
#include "app/scenario_words.h"
#include "scene/scene_folder.h"
#include "store/progress_store.h"

namespace convoy {

namespace fs = std::filesystem;

std::optional<fs::path> default_store_path() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return fs::path(xdg) / "convoy" / "progress.db";
  if (const char* home = std::getenv("HOME"); home && *home)
    return fs::path(home) / ".local" / "share" / "convoy" / "progress.db";
  return std::nullopt;
}

fs::path find_input(const fs::path& file) {
  std::error_code ec;
  // The project folder joined with "" is the folder itself, which would then be read as the input.
  if (file.empty() || file.is_absolute() || fs::exists(file, ec)) return file;
  const fs::path candidate = default_scene_dir().parent_path() / file;
  return fs::exists(candidate, ec) ? candidate : file;
}

namespace {

// The problems `convoy validate` lists for one file; a file with more is cut there, and says so.
constexpr std::size_t kProblemsShown = 20;

// The store file to use; nothing (with the reason on `err`) when there is none or it cannot be one.
// The store itself reports a bad file and carries on in memory, which is right for the player but
// would let a command run on without the store it was told to use.
std::optional<fs::path> store_path(const std::optional<std::string>& given, const char* command,
                                   std::FILE* err) {
  if (given && given->empty()) {
    fmt::print(err, "{}: --store is empty; give the path of a store file\n", command);
    return std::nullopt;
  }
  std::optional<fs::path> path = given ? std::optional<fs::path>(*given) : default_store_path();
  if (!path) {
    fmt::print(
        err,
        "{}: no place for the progress store: XDG_DATA_HOME and HOME are both unset; give --store PATH\n",
        command);
    return path;
  }
  std::error_code ec;
  const fs::file_status status = fs::status(*path, ec);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    fmt::print(err, "{}: {}: {}, not a store file\n", command, path->string(),
               fs::is_directory(status) ? "is a directory" : "is not a regular file");
    return std::nullopt;
  }
  return path;
}

// The scenes folder; nothing (with the reason on `err`) when --scenes was given empty.
std::optional<fs::path> scenes_path(const std::optional<std::string>& given, const char* command,
                                    std::FILE* err) {
  if (given && given->empty()) {
    fmt::print(err, "{}: --scenes is empty; give the folder that holds build.json\n", command);
    return std::nullopt;
  }
  return default_scene_dir(given.value_or(""));
}

// A scenario's problems come from checks of different kinds; a reader wants them by line. Each starts
// "FILE:LINE:"; one without a line (the file itself) comes first.
void in_line_order(std::vector<std::string>& problems, const std::string& file) {
  const auto line_of = [&](const std::string& p) {
    if (p.compare(0, file.size() + 1, file + ":") != 0) return 0L;
    return std::strtol(p.c_str() + file.size() + 1, nullptr, 10);
  };
  std::stable_sort(problems.begin(), problems.end(),
                   [&](const std::string& a, const std::string& b) { return line_of(a) < line_of(b); });
}

}  // namespace

std::optional<RunOptions> run_options(const std::optional<std::string>& scenes,
                                      const std::optional<std::string>& store, bool memory_store,
                                      uint64_t seed, const char* command, std::FILE* out, std::FILE* err) {
  const auto dir = scenes_path(scenes, command, err);
  if (!dir) return std::nullopt;
  RunOptions options;
  options.scene_dir = *dir;
  options.seed = seed;
  options.debug_echo = out;
  options.error_echo = err;
  if (!memory_store) {
    options.store_file = store_path(store, command, err);
    if (!options.store_file) return std::nullopt;
  }
  return options;
}

int run_command(const RunCommand& command, std::FILE* out, std::FILE* err) {
  if (command.scenario.empty()) {
    fmt::print(err, "convoy run: the scenario path is empty\n");
    return 2;
  }
  auto options =
      run_options(command.scenes, command.store, command.memory_store, command.seed, "convoy run", out, err);
  if (!options) return 2;
  options->allow_faults = command.allow_faults;
  const RunResult result = run_scenario_file(find_input(command.scenario), *options);
  for (const std::string& message : result.messages) fmt::print(err, "{}\n", message);
  if (result.exit_code == 0) {
    // Allowed faults are still worth a look: say where each came from.
    for (const std::string& fault : result.faults) fmt::print(err, "allowed: {}\n", fault);
    if (result.faults.empty())
      fmt::print(err, "convoy run: {}: every expectation held ({} frames)\n", command.scenario,
                 result.frames);
    else
      fmt::print(
          err,
          "convoy run: {}: every expectation held ({} frames; script faults allowed by --allow-faults)\n",
          command.scenario, result.frames);
  }
  // Last, so it is the line a person reads first: what was played, whether or not it passed.
  if (result.exit_code != 2) fmt::print(err, "{}\n", result.summary);
  std::fflush(err);
  return result.exit_code;
}

int store_dump_command(const std::optional<std::string>& store, std::FILE* out, std::FILE* err) {
  const auto path = store_path(store, "convoy store dump", err);
  if (!path) return 2;
  std::error_code ec;
  // Opening would create the file; a dump must leave the disk as it found it.
  if (!fs::exists(*path, ec)) {
    fmt::print(err, "convoy store dump: {} does not exist; nothing is stored yet\n", path->string());
    return 0;
  }
  bool problems = false;
  auto opened = ProgressStore::open(*path, [&](const std::string& message) {
    problems = true;
    fmt::print(err, "{}\n", message);
  });
  const std::vector<StoreEntry> entries = opened->entries();
  // A dump that prints nothing reads like one that failed.
  if (entries.empty()) fmt::print(out, "the store is empty\n");
  for (const StoreEntry& e : entries) {
    if (e.is_float)
      fmt::print(out, "{} float {}\n", quote_word(e.key), e.float_value);
    else
      fmt::print(out, "{} int {}\n", quote_word(e.key), e.int_value);
  }
  opened.reset();
  std::fflush(out);
  return problems ? 1 : 0;
}

int validate_command(const std::vector<std::string>& files, const std::optional<std::string>& scenes,
                     std::FILE* out, std::FILE* err) {
  const auto scene_dir = scenes_path(scenes, "convoy validate", err);
  if (!scene_dir) return 2;
  // Built on the first scenario only, so validating scene files alone never needs a build list.
  std::unique_ptr<SceneFolder> folder;
  bool all_good = true;
  for (const std::string& given : files) {
    const fs::path file = find_input(given);
    std::vector<std::string> problems;
    try {
      const std::string name = file.filename().string();
      if (given.empty()) {
        throw SceneError("\"\": an empty path names no file");
      } else if (name == "build.json" || name == "config.json") {
        // Both are read by the folder; a build list must also name files that are there to read.
        const SceneFolder listed(file.parent_path().empty() ? fs::path(".") : file.parent_path());
        if (name == "build.json") listed.check_files();
      } else if (file.extension() == ".json") {
        // One more than are shown, so that a cut is known to have hidden something.
        SceneProblems found = SceneFile::load(file)->problems(kProblemsShown + 1);
        problems = std::move(found.lines);
      } else if (file.extension() == ".scenario") {
        const Scenario scenario = read_scenario(file, &problems);
        if (!folder) folder = std::make_unique<SceneFolder>(*scene_dir);
        check_scenario(scenario, *folder, &problems);
        check_scenario_objects(scenario, *folder, problems);
        in_line_order(problems, file.string());
      } else {
        throw SceneError(
            fmt::format("{}: not a scene file (.json) or a scenario (.scenario)", file.string()));
      }
    } catch (const std::exception& e) {
      problems.emplace_back(e.what());
    }
    if (problems.empty()) {
      fmt::print(out, "ok {}\n", given);
      continue;
    }
    all_good = false;
    const bool cut = problems.size() > kProblemsShown;
    if (cut) problems.resize(kProblemsShown);
    for (const std::string& p : problems) fmt::print(err, "{}\n", p);
    if (cut)
      fmt::print(err, "{}: more than {} problems; the first {} are shown\n", given, kProblemsShown,
                 kProblemsShown);
  }
  std::fflush(out);
  std::fflush(err);
  return all_good ? 0 : 2;
}

}  // namespace convoy
