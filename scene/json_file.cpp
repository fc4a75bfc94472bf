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

// Only parse errors carry a byte offset, yet the parser hands every error it finds to a SAX handler
// with the position (a number too large for a double is an out_of_range exception): a second, silent
// pass recovers where the text went wrong.
class ErrorSpot : public nlohmann::json_sax<json> {
 public:
  std::optional<std::size_t> start;  // the first byte of the offending token

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t position, const std::string& last_token, const json::exception&) override {
    start = position >= last_token.size() ? position - last_token.size() : 0;
    return false;
  }
};

// nlohmann's messages open with "[json.exception.KIND.ID] ", which says nothing to a content author.
std::string without_id(const std::string& what) {
  const auto close = what.find("] ");
  return what.starts_with("[json.exception.") && close != std::string::npos ? what.substr(close + 2) : what;
}

}  // namespace

json parse_json_text(const std::string& text, const std::string& label) {
  // The parser takes a NUL byte for the end of the text and would ignore whatever follows it.
  if (const std::size_t nul = text.find('\0'); nul != std::string::npos)
    throw SceneError(
        fmt::format("{}: malformed JSON: a NUL byte ({}); JSON text holds none", label, line_col(text, nul)));
  try {
    return json::parse(text);
  } catch (const json::parse_error& e) {
    std::string what = e.what();
    if (auto p = what.find("parse error"); p != std::string::npos) what = what.substr(p);
    // The parser's own message names the line and column.
    if (what.find("line ") == std::string::npos)
      what += " (" + line_col(text, e.byte > 0 ? e.byte - 1 : 0) + ")";
    throw SceneError(fmt::format("{}: malformed JSON: {}", label, what));
  } catch (const json::exception& e) {
    ErrorSpot spot;
    try {
      json::sax_parse(text, &spot);
    } catch (const json::exception&) {
      // The spot is all this pass is for; the first exception says what went wrong.
    }
    const std::string where = spot.start ? " (" + line_col(text, *spot.start) + ")" : "";
    throw SceneError(fmt::format("{}: malformed JSON: {}{}", label, without_id(e.what()), where));
  }
}

json read_json_file(const std::filesystem::path& file) {
  FileText read = read_input_file(file);
  if (!read.text) throw SceneError(fmt::format("{}: {}", file.string(), read.problem));
  return parse_json_text(*read.text, file.string());
}

}  // namespace convoy
