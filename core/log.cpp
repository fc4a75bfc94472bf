#include "core/log.h"

namespace convoy {

void LogChannel::write(std::string_view line) {
  ++written_;
  if (window_ > 0) {
    // A deque drops its oldest line without moving the others; a vector would shift the whole window.
    if (lines_.size() == window_) lines_.pop_front();
    lines_.emplace_back(line);
  }
  if (echo_) {
    std::fwrite(line.data(), 1, line.size(), echo_);
    std::fputc('\n', echo_);
    std::fflush(echo_);
  }
}

void LogChannel::set_window(std::size_t lines) {
  window_ = lines;
  while (lines_.size() > window_) lines_.pop_front();
}

}  // namespace convoy
