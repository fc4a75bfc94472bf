#pragma once
// Reading JSON input files: scene files, the build list and the configuration. Every problem becomes a
// SceneError whose message names the file (and the line and column where the parser knows them).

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

// Reads a JSON file; malformed JSON becomes a SceneError with line and column.
nlohmann::json read_json_file(const std::filesystem::path& file);
nlohmann::json parse_json_text(const std::string& text, const std::string& label);

}  // namespace convoy
