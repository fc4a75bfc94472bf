/*
 * Turns a label's stored text into what the screen shows. With a format, the text is parsed as a
 * number once, then the format is walked left to right, copying plain characters and replacing
 * each placeholder.
 */
#include "scene/parts/text.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "scene/registry.h"

namespace convoy {

namespace {

// The whole text as a finite number, else false.
bool read_number(std::string_view text, double& value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // from_chars takes a leading minus but no plus, so the plus is dropped first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The end check rejects "12 m"; the finite check rejects "inf" and "nan", which from_chars
  // accepts.
  return !text.empty() && ec == std::errc() && ptr == end && std::isfinite(value);
}

}  // namespace

void format_label(std::string_view format, std::string_view text, std::string& out) {
  // Cleared before either view is read, so neither may point into `out`.
  out.clear();
  if (format.empty()) {
    out.append(text);
    return;
  }
  double value = 0.0;
  const bool number = read_number(text, value);
  for (std::size_t i = 0; i < format.size();) {
    const std::string_view rest = format.substr(i);
    if (rest.starts_with("{}")) {
      out.append(text);
      i += 2;
    } else if (rest.starts_with("{int}")) {
      if (number)
        fmt::format_to(std::back_inserter(out), "{}", static_cast<long long>(std::llround(value)));
      else
        out.append(text);
      i += 5;
    } else if (rest.starts_with("{time}")) {
      if (number) {
        // Whole seconds, as a countdown reads: 89.9 s left is still 1:29.
        const long long s = value > 0.0 ? static_cast<long long>(value) : 0;
        // 125.7 gives s = 125, shown as 2:05; there is no hours part, so 3600 shows as 60:00.
        fmt::format_to(std::back_inserter(out), "{}:{:02}", s / 60, s % 60);
      } else {
        out.append(text);
      }
      i += 6;
    } else {
      out.push_back(format[i++]);
    }
  }
}

void Text::shown_text(std::string& out) const { format_label(format, text, out); }

void Text::describe(ClassBuilder<Text>& c) { c.field("text", &Text::text).field("format", &Text::format); }

}  // namespace convoy
