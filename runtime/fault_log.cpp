/*
 * Counts each fault under a class-and-operation key, and formats a line only once that count is
 * due to be written.
 */
#include "runtime/fault_log.h"

#include <fmt/format.h>

#include "core/log.h"

namespace convoy {

void FaultLog::report(std::string_view cls, std::string_view op, std::string_view object,
                      std::string_view what) {
  ++total_;
  site_.assign(cls);
  site_ += '.';
  site_ += op;
  auto it = by_site_.find(std::string_view(site_));
  if (it == by_site_.end()) it = by_site_.emplace(site_, 0).first;
  const uint64_t n = ++it->second;
  // Smallest power of ten from 100 that reaches n: 250 gives 1,000, so nothing is written; 1,000
  // matches. The division stops mark from overflowing.
  uint64_t mark = 100;
  while (mark < n && mark <= UINT64_MAX / 10) mark *= 10;
  if (n > 10 && n != mark) return;
  std::string line = cls.empty()
                         ? fmt::format("script fault in {}: {}", op, what)
                         : fmt::format("script fault in {}.{} (object '{}'): {}", cls, op, object, what);
  if (n > 10) line += fmt::format(" (happened {} times)", n);
  channel_.write(line);
}

}  // namespace convoy
