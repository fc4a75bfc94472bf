/*
 * Searches the lines a channel still holds, from the caller's cursor on, for the first eligible
 * line that matches. A match moves the cursor just past it, so one line cannot satisfy two calls
 * in a row; a failure leaves the cursor alone and quotes the latest eligible lines.
 */
#include "app/log_expectation.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "app/scenario_words.h"

namespace convoy {

std::optional<std::string> expect_line(const LogChannel& channel, uint64_t& cursor,
                                       const LineExpectation& want) {
  const auto& lines = channel.lines();
  const uint64_t first = channel.written() - lines.size();
  // A cursor older than the window starts at the oldest held line: with first at 200, 230 gives
  // index 30 and 150 gives 0.
  const std::size_t from = cursor > first ? static_cast<std::size_t>(cursor - first) : 0;
  std::vector<std::size_t> fresh;  // eligible lines since the cursor, for the message
  for (std::size_t i = from; i < lines.size(); ++i) {
    if (!want.eligible(lines[i])) continue;
    if (want.matches(lines[i])) {
      cursor = first + i + 1;
      return std::nullopt;
    }
    fresh.push_back(i);
  }
  if (fresh.empty())
    return fmt::format("found no {} line written since the previous expect {}", want.kind, want.kind);
  constexpr std::size_t kShown = 5;
  std::string shown;
  for (std::size_t k = fresh.size() - std::min(fresh.size(), kShown); k < fresh.size(); ++k)
    shown += fmt::format("{}\"{}\"", shown.empty() ? "" : ", ", escape_quoted(lines[fresh[k]]));
  return fmt::format("found no such line among the {} {} lines written since the previous expect {} ({}{})",
                     fresh.size(), want.kind, want.kind, fresh.size() > kShown ? "the last: " : "", shown);
}

}  // namespace convoy
