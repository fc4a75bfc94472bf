#pragma once
// Script faults on the error channel: one line per fault, "script fault in Class.op (object 'name'):
// what". A fault in a frame hook repeats every frame, so each site (class and operation) is written ten
// times, then only at its 100th, 1,000th, ... fault with "(happened N times)". Counting by site, not by
// the line's text (which holds names and values), keeps the table as small as the code that can fault.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/string_hash.h"

namespace convoy {

class LogChannel;

class FaultLog {
 public:
  explicit FaultLog(LogChannel& channel) : channel_(channel) {}
  // `cls` and `object` are empty for a fault outside any script.
  void report(std::string_view cls, std::string_view op, std::string_view object, std::string_view what);
  // Faults reported so far, written or not.
  uint64_t total() const { return total_; }

 private:
  LogChannel& channel_;
  StringMap<uint64_t> by_site_;
  std::string site_;  // reused, so a repeat of a known site allocates nothing until it is written
  uint64_t total_ = 0;
};

}  // namespace convoy
