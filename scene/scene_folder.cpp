/*
 * Turns a folder's build.json and optional config.json into scene names, scene files and
 * configuration values, and serves parsed scene files by name. The constructor checks both JSON
 * files, so the lookups work on entries that have passed. A scene's name and file share one
 * position in two vectors, and that position is its build index. Scene files are opened later, on
 * first request or together during validation. A free function chooses which folder to use.
 */
#include "scene/scene_folder.h"

#include <unistd.h>
#include <cstdlib>

#include <fmt/format.h>

namespace convoy {

using json = nlohmann::json;

SceneFolder::SceneFolder(std::filesystem::path dir) : dir_(std::move(dir)) {
  const std::filesystem::path build = dir_ / "build.json";
  const json doc = read_json_file(build);
  const std::string label = build.string();
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
    throw SceneError(label + ": needs a \"scenes\" list");
  for (std::size_t i = 0; i < doc["scenes"].size(); ++i) {
    const json& s = doc["scenes"][i];
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !s.contains("file") ||
        !s["file"].is_string())
      throw SceneError(fmt::format("{}: scene {} needs a \"name\" and a \"file\" string", label, i));
    const std::string name = s["name"].get<std::string>();
    // Searches the entries accepted so far, so the second of two equal names is the one that
    // fails.
    if (index_of(name) >= 0) throw SceneError(fmt::format("{}: scene \"{}\" is listed twice", label, name));
    const std::filesystem::path file = s["file"].get<std::string>();
    // "" and "." join onto the folder itself, which would read as an empty scene file.
    if (file.empty() || file.lexically_normal() == "." || !file.lexically_normal().has_filename())
      throw SceneError(fmt::format("{}: scene \"{}\": file \"{}\" names a folder, not a scene file", label,
                                   name, file.string()));
    // Scene files live in the folder itself: no absolute paths or climbing out of it.
    if (file.is_absolute() || file.lexically_normal().string().starts_with(".."))
      throw SceneError(fmt::format("{}: scene \"{}\": file \"{}\" must lie inside {}", label, name,
                                   file.string(), dir_.string()));
    // Both vectors grow together, after the checks, because an index found in names_ is also used
    // to subscript files_.
    names_.push_back(name);
    files_.push_back(dir_ / file);
  }
  const std::filesystem::path config = dir_ / "config.json";
  // A folder without config.json is accepted and leaves config_ empty.
  if (std::filesystem::exists(config)) {
    const json c = read_json_file(config);
    if (!c.is_object() || !c.contains("values") || !c["values"].is_object())
      throw SceneError(config.string() + ": needs a \"values\" object");
    for (auto it = c["values"].begin(); it != c["values"].end(); ++it) {
      if (!it.value().is_string())
        throw SceneError(fmt::format("{}: value \"{}\" must be a string", config.string(), it.key()));
      config_.emplace(it.key(), it.value().get<std::string>());
    }
  }
}

int SceneFolder::index_of(std::string_view name) const {
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return static_cast<int>(i);
  return -1;
}

// The sign is tested before the cast, which would turn -1 into a huge number. With two scenes, 0
// and 1 give names, while -1 and 2 give an empty string.
std::string SceneFolder::name_of(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < names_.size()
             ? names_[static_cast<std::size_t>(index)]
             : std::string();
}

std::filesystem::path SceneFolder::file_of(std::string_view name) const {
  const int i = index_of(name);
  return i < 0 ? std::filesystem::path() : files_[static_cast<std::size_t>(i)];
}

// Parses a file on first use and shares that result afterwards, so later edits on disk go unseen.
// A load that throws adds nothing to cache_, and the next call tries again.
std::shared_ptr<const SceneFile> SceneFolder::scene(std::string_view name) const {
  const std::string key(name);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  const int i = index_of(name);
  if (i < 0) throw SceneError(fmt::format("scene \"{}\" is not in the build list", name));
  auto file = SceneFile::load(files_[static_cast<std::size_t>(i)]);
  cache_.emplace(key, file);
  return file;
}

void SceneFolder::instantiate(std::string_view name, World& world, SceneIds* ids) const {
  scene(name)->instantiate(world, ids);
}

void SceneFolder::check_files() const {
  for (std::size_t i = 0; i < names_.size(); ++i) {
    std::error_code ec;
    const auto status = std::filesystem::status(files_[i], ec);
    std::string problem;
    // Tested before ec, since a missing file may set ec as well and would then be reported as
    // unreadable.
    if (status.type() == std::filesystem::file_type::not_found)
      problem = "does not exist";
    else if (ec)
      problem = "cannot be read: " + ec.message();
    else if (std::filesystem::is_directory(status))
      problem = "is a directory, not a scene file";
    else if (!std::filesystem::is_regular_file(status))
      problem = "is not a regular file";
    if (!problem.empty())
      throw SceneError(fmt::format("{}: scene \"{}\": file {} {}", (dir_ / "build.json").string(), names_[i],
                                   files_[i].string(), problem));
  }
}

void SceneFolder::validate_all() const {
  // Runs over the whole list first, so a missing last file is reported before any scene is parsed.
  check_files();
  for (const std::string& n : names_) scene(n)->validate();
}

std::filesystem::path default_scene_dir(const std::string& override_dir) {
  if (!override_dir.empty()) return override_dir;
  // An empty variable counts as unset. Like the override, a set one is returned without checking
  // that the folder exists.
  if (const char* env = std::getenv("CONVOY_SCENES"); env && *env) return env;
#ifdef CONVOY_SOURCE_SCENES
  if (std::filesystem::exists(CONVOY_SOURCE_SCENES)) return CONVOY_SOURCE_SCENES;
#endif
  // A moved checkout: the binary sits in build/<preset>/ below the project.
  char buf[4096];
  // readlink adds no terminator, so one byte of buf is held back for the one written below.
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) {
    buf[n] = '\0';
    const std::filesystem::path exe(buf);
    // For /p/build/debug/game the three steps up give /p/build/debug, /p/build and /p, so the
    // guess is /p/scenes.
    const std::filesystem::path guess = exe.parent_path().parent_path().parent_path() / "scenes";
    if (std::filesystem::exists(guess / "build.json")) return guess;
  }
  // Last resort, resolved against the working directory.
  return "scenes";
}

}  // namespace convoy
