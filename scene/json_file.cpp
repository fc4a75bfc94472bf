#include "scene/json_file.h"

#include <fmt/format.h>

#include "core/file_text.h"

namespace convoy {

namespace {

using json = nlohmann::json;

std::string line_col(const std::string& text, std::size_t byte) {
  std::size_t line = 1, col = 1;
  for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return fmt::format("line {}, column {}", line, col);
}

}  // namespace

json parse_json_text(const std::string& text, const std::string& label) {
  try {
    return json::parse(text);
  } catch (const json::parse_error& e) {
    std::string what = e.what();
    if (auto p = what.find("parse error"); p != std::string::npos) what = what.substr(p);
    // The parser's own message names the line and column.
    if (what.find("line ") == std::string::npos)
      what += " (" + line_col(text, e.byte > 0 ? e.byte - 1 : 0) + ")";
    throw SceneError(fmt::format("{}: malformed JSON: {}", label, what));
  }
}

json read_json_file(const std::filesystem::path& file) {
  const std::optional<std::string> text = read_file_text(file);
  if (!text) throw SceneError(fmt::format("{}: cannot be read", file.string()));
  return parse_json_text(*text, file.string());
}

}  // namespace convoy
