#include "app/cli.h"

#include <cstdlib>
#include <memory>
#include <system_error>

#include <fmt/format.h>

#include "app/scenario.h"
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
  if (file.is_absolute() || fs::exists(file, ec)) return file;
  const fs::path candidate = default_scene_dir().parent_path() / file;
  return fs::exists(candidate, ec) ? candidate : file;
}

namespace {

std::optional<fs::path> store_path(const std::string& given, const char* command, std::FILE* err) {
  if (!given.empty()) return fs::path(given);
  auto path = default_store_path();
  if (!path)
    fmt::print(
        err,
        "{}: no place for the progress store: XDG_DATA_HOME and HOME are both unset; give --store PATH\n",
        command);
  return path;
}

}  // namespace

int run_command(const RunCommand& command, std::FILE* out, std::FILE* err) {
  RunOptions options;
  options.scene_dir = default_scene_dir(command.scenes);
  options.seed = command.seed;
  options.debug_echo = out;
  options.error_echo = err;
  if (!command.memory_store) {
    options.store_file = store_path(command.store, "convoy run", err);
    if (!options.store_file) return 2;
  }
  const RunResult result = run_scenario_file(find_input(command.scenario), options);
  for (const std::string& message : result.messages) fmt::print(err, "{}\n", message);
  if (result.exit_code == 0)
    fmt::print(err, "convoy run: {}: every expectation held ({} frames)\n", command.scenario, result.frames);
  std::fflush(err);
  return result.exit_code;
}

int store_dump_command(const std::string& store, std::FILE* out, std::FILE* err) {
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
  for (const StoreEntry& e : opened->entries()) {
    if (e.is_float)
      fmt::print(out, "{} float {}\n", quote_word(e.key), e.float_value);
    else
      fmt::print(out, "{} int {}\n", quote_word(e.key), e.int_value);
  }
  opened.reset();
  std::fflush(out);
  return problems ? 1 : 0;
}

int validate_command(const std::vector<std::string>& files, const std::string& scenes, std::FILE* out,
                     std::FILE* err) {
  // Built on the first scenario only, so validating scene files alone never needs a build list.
  std::unique_ptr<SceneFolder> folder;
  bool all_good = true;
  for (const std::string& given : files) {
    const fs::path file = find_input(given);
    try {
      const std::string name = file.filename().string();
      if (name == "build.json" || name == "config.json") {
        // Both are read by the folder; a build list must also name files that exist.
        const SceneFolder listed(file.parent_path().empty() ? fs::path(".") : file.parent_path());
        if (name == "build.json") {
          for (const std::string& scene : listed.names()) {
            std::error_code ec;
            if (!fs::exists(listed.file_of(scene), ec))
              throw SceneError(fmt::format("{}: scene \"{}\": file {} does not exist", file.string(), scene,
                                           listed.file_of(scene).string()));
          }
        }
      } else if (file.extension() == ".json") {
        SceneFile::load(file)->validate();
      } else if (file.extension() == ".scenario") {
        const Scenario scenario = read_scenario(file);
        if (!folder) folder = std::make_unique<SceneFolder>(default_scene_dir(scenes));
        check_scenario(scenario, *folder);
      } else {
        throw SceneError(
            fmt::format("{}: not a scene file (.json) or a scenario (.scenario)", file.string()));
      }
      fmt::print(out, "ok {}\n", given);
    } catch (const std::exception& e) {
      all_good = false;
      fmt::print(err, "{}\n", e.what());
    }
  }
  std::fflush(out);
  std::fflush(err);
  return all_good ? 0 : 2;
}

}  // namespace convoy
