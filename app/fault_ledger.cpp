/*
 * Matches script faults against expectations over a log that keeps only a window of lines.
 * collect() parks the faults no earlier expectation covers, expect() searches the log and removes
 * the parked ones it explains, and unexpected() reports what is left. New lines must be collected
 * before an expectation is checked, or a fault older than its starting point would later be
 * excused by its text. Steps are held by pointer and must outlive the ledger.
 */
#include "app/fault_ledger.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include <fmt/format.h>

#include "app/log_expectation.h"

namespace convoy {

namespace {

bool contains(const std::string& line, const std::string& text) {
  return line.find(text) != std::string::npos;
}

std::string at(const std::string& file, const Step& step) {
  return fmt::format("{}:{}: {}", file, step.line, step.source);
}

}  // namespace

void FaultLedger::collect(const Step& step) {
  const auto& lines = errors_.lines();
  const uint64_t written = errors_.written();
  if (written == seen_) return;
  // The number of the oldest line still held. With 1200 written and 1000 held it is 200; if seen_
  // were 150, 50 lines count as unread and reading resumes at 200.
  const uint64_t first = written - lines.size();
  if (seen_ < first) {
    if (unread_ == 0) unread_step_ = &step;
    unread_ += first - seen_;
    seen_ = first;
  }
  for (auto i = static_cast<std::size_t>(seen_ - first); i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (!is_fault(line)) continue;
    // Every expectation so far started at or before this line, so any of them may account for it.
    if (std::any_of(expected_.begin(), expected_.end(),
                    [&](const std::string& t) { return contains(line, t); }))
      continue;
    if (waiting_.size() < LogChannel::kDefaultWindow) {
      waiting_.push_back({first + i, line, &step});
    } else {
      ++dropped_;
    }
  }
  seen_ = written;
}

std::optional<std::string> FaultLedger::expect(const std::string& text) {
  // The search moves cursor_ past its match, so the old start is saved to decide which parked
  // faults this text covers. A fault numbered before it stays unexpected even when it contains the
  // text.
  const uint64_t from = cursor_;
  LineExpectation want{"fault", &FaultLedger::is_fault,
                       [&](const std::string& line) { return contains(line, text); }};
  if (auto failure = expect_line(errors_, cursor_, want)) return failure;
  std::erase_if(waiting_, [&](const Fault& f) { return f.number >= from && contains(f.line, text); });
  expected_.push_back(text);
  return std::nullopt;
}

std::vector<std::string> FaultLedger::unexpected(const std::string& file) const {
  // The engine repeats a fault's line up to ten times: one message per distinct line, with its count.
  struct Group {
    const Fault* first;
    uint64_t lines;
  };
  std::vector<Group> groups;
  // The keys view strings inside waiting_, which does not change during this call.
  std::unordered_map<std::string_view, std::size_t> group_of;
  for (const Fault& f : waiting_) {
    auto [it, fresh] = group_of.try_emplace(f.line, groups.size());
    if (fresh)
      groups.push_back({&f, 1});
    else
      ++groups[it->second].lines;
  }
  std::vector<std::string> out;
  for (std::size_t i = 0; i < groups.size() && i < kListed; ++i) {
    const Group& g = groups[i];
    out.push_back(fmt::format("{}: unexpected {}{}", at(file, *g.first->step), g.first->line,
                              g.lines > 1 ? fmt::format(" ({} lines)", g.lines) : ""));
  }
  // The remainder counts lines, not groups: with 22 distinct faults, the last two seen 10 and 1
  // times, and none dropped, it is 11.
  uint64_t rest = dropped_;
  for (std::size_t i = kListed; i < groups.size(); ++i) rest += groups[i].lines;
  if (rest > 0) out.push_back(fmt::format("{}: and {} more unexpected script fault lines", file, rest));
  if (unread_ > 0)
    out.push_back(
        fmt::format("{}: {} error lines were written at once, more than the log keeps; the run "
                    "cannot tell whether script faults were among them",
                    at(file, *unread_step_), unread_));
  return out;
}

}  // namespace convoy
