#include "core/log.h"

namespace convoy {

void LogChannel::write(std::string_view line) {
  if (keep_) lines_.emplace_back(line);
  if (echo_) {
    std::fwrite(line.data(), 1, line.size(), echo_);
    std::fputc('\n', echo_);
    std::fflush(echo_);
  }
}

}  // namespace convoy
