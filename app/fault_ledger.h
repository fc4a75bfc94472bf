#pragma once
// The script faults of a scenario run and the `expect fault` lines that account for them. The engine
// writes each fault as an error line starting "script fault"; a run that reaches its end with a fault
// no expectation accounted for fails.
//
// `expect fault "TEXT"` holds when a fault line containing TEXT was written since the line the previous
// `expect fault` matched (the same forward search as `expect error`). It then accounts for every fault
// line containing TEXT from that point on, the later ones included: a frame hook that faults every frame
// (ten lines, then a line at the 100th, 1000th, ... repeat) needs one expectation, and a wait that
// happens to cross the 100th repeat needs none more.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/scenario.h"
#include "core/log.h"

namespace convoy {

class FaultLedger {
 public:
  explicit FaultLedger(const LogChannel& errors) : errors_(errors) {}

  // Reads the error lines written since the last call; they were written during `step`. Called after
  // every frame and every step, so no line leaves the channel's window unread unless one frame or step
  // writes more than the window holds.
  void collect(const Step& step);
  // The failure of `expect fault TEXT`, or nothing when it held.
  std::optional<std::string> expect(const std::string& text);
  // The faults no expectation accounted for, one message per distinct line naming the step its first
  // copy was written during and how many copies there were ("file:line: step: unexpected script fault
  // in ... (3 lines)"); at most kListed, then one message for the rest.
  std::vector<std::string> unexpected(const std::string& file) const;
  // How many fault lines no expectation accounted for (lines that went unread count as faults).
  uint64_t unexpected_count() const { return waiting_.size() + dropped_ + unread_; }

  static bool is_fault(const std::string& line) { return line.starts_with("script fault"); }

  static constexpr std::size_t kListed = 20;

 private:
  struct Fault {
    uint64_t number;  // as LogChannel::written counts
    std::string line;
    const Step* step;
  };

  const LogChannel& errors_;
  uint64_t seen_ = 0;    // error lines read so far
  uint64_t cursor_ = 0;  // the line after the one the previous expect fault matched
  std::vector<std::string> expected_;
  // Not yet accounted for; a later expect fault may still take some. Bounded like the log window: past
  // that many, the rest only count.
  std::vector<Fault> waiting_;
  uint64_t dropped_ = 0;
  // Error lines that left the window before collect() read them: a flood in one frame or step.
  uint64_t unread_ = 0;
  const Step* unread_step_ = nullptr;
};

}  // namespace convoy
