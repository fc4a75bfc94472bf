/*
 * Splits a scenario line into words and writes strings back in the same notation. split_words
 * scans once from left to right, taking one quoted or bare word at a time and stopping at a
 * comment. quote_word and escape_quoted go the other way, using the same two escapes.
 */
#include "app/scenario_words.h"

#include <fmt/format.h>

namespace convoy {

namespace {

// A line feed is not blank here, so callers should pass single lines; the carriage return of a
// CRLF ending is skipped.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

std::vector<Word> split_words(std::string_view line, const std::function<void(const std::string&)>& fail) {
  std::vector<Word> words;
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (i < n) {
    if (is_blank(line[i])) {
      ++i;
      continue;
    }
    if (line[i] == '#') break;
    Word w;
    w.start = i;
    if (line[i] == '"') {
      w.quoted = true;
      ++i;
      bool closed = false;
      while (i < n) {
        const char c = line[i];
        if (c == '\\') {
          if (i + 1 < n && (line[i + 1] == '"' || line[i + 1] == '\\')) {
            w.text += line[i + 1];
            i += 2;
            continue;
          }
          fail(fmt::format("unknown escape in a quoted string at column {}: only \\\" and \\\\ are allowed",
                           i + 1));
        }
        ++i;
        if (c == '"') {
          closed = true;
          break;
        }
        w.text += c;
      }
      if (!closed) fail(fmt::format("the quoted string at column {} is not closed", w.start + 1));
      if (i < n && !is_blank(line[i]) && line[i] != '#')
        fail(fmt::format("a quoted string must end its word (column {})", i + 1));
    } else {
      while (i < n && !is_blank(line[i]) && line[i] != '#') {
        if (line[i] == '"')
          fail(fmt::format("a quote inside a word at column {}: quote the whole word instead", i + 1));
        w.text += line[i++];
      }
    }
    // start and end take in the quotes: in `expect "a b"` the second word spans 7 to 12.
    w.end = i;
    words.push_back(std::move(w));
  }
  return words;
}

std::string escape_quoted(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string quote_word(std::string_view s) {
  // An empty string must be quoted, or it would vanish when read back.
  const bool plain = !s.empty() && s.find_first_of(" \t\r\n\f\v\"\\#") == std::string_view::npos;
  if (plain) return std::string(s);
  return '"' + escape_quoted(s) + '"';
}

}  // namespace convoy
