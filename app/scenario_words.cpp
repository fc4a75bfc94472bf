/*
 * Splits a scenario line into words and writes text back in the same quoting. The reader and the
 * two writers must agree on the escapes: what escape_quoted() produces, split_words() has to read
 * back as the same bytes.
 */
#include "app/scenario_words.h"

#include <algorithm>

#include <fmt/format.h>

namespace convoy {

namespace {

// A newline is not a blank here; split_words() expects a single line.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A byte that would end or blur a line of a scenario or of a listing; tabs stay as they are.
bool is_control(char c) { return (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == '\x7f'; }

}  // namespace

// Problems go to `fail` with columns counted from 1. If it returns, the scan carries on with what
// it has.
std::vector<Word> split_words(std::string_view line, const std::function<void(const std::string&)>& fail) {
  std::vector<Word> words;
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (i < n) {
    if (is_blank(line[i])) {
      ++i;
      continue;
    }
    // A # outside quotes starts a comment even right after a word, so `wait 3#x` gives `wait` and
    // `3`.
    if (line[i] == '#') break;
    Word w;
    w.start = i;
    if (line[i] == '"') {
      w.quoted = true;
      ++i;
      bool closed = false;
      while (i < n) {
        const char c = line[i];
        // Escapes are consumed whole, so an escaped quote does not close the string.
        if (c == '\\') {
          const char e = i + 1 < n ? line[i + 1] : '\0';
          if (e == '"' || e == '\\') {
            w.text += e;
            i += 2;
            continue;
          }
          if (e == 'n' || e == 'r') {
            w.text += e == 'n' ? '\n' : '\r';
            i += 2;
            continue;
          }
          // Needs exactly two hex digits: \x41 gives 4 * 16 + 1 = 65, the letter A.
          if (e == 'x' && i + 3 < n && hex_digit(line[i + 2]) >= 0 && hex_digit(line[i + 3]) >= 0) {
            w.text += static_cast<char>(hex_digit(line[i + 2]) * 16 + hex_digit(line[i + 3]));
            i += 4;
            continue;
          }
          fail(
              fmt::format("unknown escape in a quoted string at column {}: only \\\", \\\\, \\n, \\r and "
                          "\\xHH are allowed",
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
    // The end is exclusive and counts the quotes: `"a b"` at the line's start spans 0 to 5, though
    // its text has three characters.
    w.end = i;
    words.push_back(std::move(w));
  }
  return words;
}

std::string escape_quoted(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (is_control(c)) {
      out += fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
    } else {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
  }
  return out;
}

std::string quote_word(std::string_view s) {
  // An empty word needs quotes too, or it would vanish when read back.
  const bool plain = !s.empty() && s.find_first_of(" \t\r\n\f\v\"\\#") == std::string_view::npos &&
                     std::none_of(s.begin(), s.end(), is_control);
  if (plain) return std::string(s);
  return '"' + escape_quoted(s) + '"';
}

}  // namespace convoy
