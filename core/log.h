#pragma once
// The two log channels: the game's debug lines, verbatim, and errors (script faults, content and store
// problems, engine notices). Each keeps a bounded window of the most recent lines, so tests, scenarios
// and a debug overlay can read them back while a long session stays flat in memory, and can echo every
// line to a stream as it arrives.

#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <string_view>

namespace convoy {

class LogChannel {
 public:
  // Enough for any scenario's expectations and an overlay's tail, small enough not to matter.
  static constexpr std::size_t kDefaultWindow = 10000;

  void write(std::string_view line);
  // The most recent lines, oldest first: at most window() of them.
  const std::deque<std::string>& lines() const { return lines_; }
  // Lines ever written, kept or not; the line at lines()[i] is number written() - lines().size() + i.
  uint64_t written() const { return written_; }
  void clear() { lines_.clear(); }
  // Echo every new line to `stream` (nullptr stops echoing). The stream is not owned.
  void echo_to(std::FILE* stream) { echo_ = stream; }
  // How many recent lines to keep; 0 keeps none (a long headless run that only echoes).
  void set_window(std::size_t lines);
  std::size_t window() const { return window_; }

 private:
  std::deque<std::string> lines_;
  uint64_t written_ = 0;
  std::size_t window_ = kDefaultWindow;
  std::FILE* echo_ = nullptr;
};

struct Log {
  LogChannel debug;
  LogChannel error;
};

}  // namespace convoy
