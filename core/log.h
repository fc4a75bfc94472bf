#pragma once
// The two log channels: the game's debug lines, verbatim, and errors (script faults, content and store
// problems, engine notices). Each keeps what was written so tests and scenarios can read it back, and
// can echo to a stream as lines arrive.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace convoy {

class LogChannel {
 public:
  void write(std::string_view line);
  const std::vector<std::string>& lines() const { return lines_; }
  void clear() { lines_.clear(); }
  // Echo every new line to `stream` (nullptr stops echoing). The stream is not owned.
  void echo_to(std::FILE* stream) { echo_ = stream; }
  // Whether to keep lines in memory; a long headless run that only echoes can turn this off.
  void set_keep(bool keep) { keep_ = keep; }

 private:
  std::vector<std::string> lines_;
  std::FILE* echo_ = nullptr;
  bool keep_ = true;
};

struct Log {
  LogChannel debug;
  LogChannel error;
};

}  // namespace convoy
