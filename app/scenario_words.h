#pragma once
// The words of the scenario language: how a line splits into bare and quoted words, and how a string is
// written back so that it reads as the same word. Both the parser and anything that prints keys or
// texts for a scenario author (store dump, failure messages) go through here, so they agree.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace convoy {

// One word of a line, bare or quoted.
struct Word {
  std::string text;
  bool quoted = false;
  std::size_t start = 0;  // where it begins in the line, so a step can take the rest of the line raw
  std::size_t end = 0;
};

// Splits a line into words, dropping a comment that starts outside quotes. `fail` is called with what
// is wrong (an unclosed quote, an unknown escape, a quote inside a word) and must not return.
std::vector<Word> split_words(std::string_view line, const std::function<void(const std::string&)>& fail);

// A string as the scenario language writes it: bare when it is one plain word, else quoted with \" and
// \\, a line break as \n or \r and any other control byte but a tab as \xHH, so it stays on its line.
std::string quote_word(std::string_view s);

// The inside of a quoted word, escaped as quote_word does, no quotes around it.
std::string escape_quoted(std::string_view s);

}  // namespace convoy
