#pragma once
// Reading JSON input files: scene files, the build list and the configuration. Every problem becomes a
// SceneError whose message names the file (and the line and column where the parser knows them),
// whether the file cannot be read at all (missing, a folder, a device, too large) or its JSON is bad.

#include <filesystem>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace convoy {

// A scene file that cannot be used; the message names the file and where in it.
class SceneError : public std::runtime_error {
 public:
  explicit SceneError(const std::string& what) : std::runtime_error(what) {}
};

// Reads a JSON file through read_input_file; an unreadable file or bad JSON becomes a SceneError.
nlohmann::json read_json_file(const std::filesystem::path& file);
// Bad JSON, including a number no double holds or a NUL byte anywhere, becomes a SceneError naming
// `label`, line and column.
nlohmann::json parse_json_text(const std::string& text, const std::string& label);

}  // namespace convoy
