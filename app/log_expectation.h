#pragma once
// The forward search behind `expect log`, `expect error` and `expect fault`: each kind keeps a cursor
// into a log channel and looks only at lines written after the line it matched last, so each
// expectation consumes one line and a repeated line must really be written again.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/log.h"

namespace convoy {

struct LineExpectation {
  const char* kind;  // "log", "error", "fault": names the step in messages
  // Which lines the search sees at all (every line, or fault lines only) and which of them match.
  std::function<bool(const std::string&)> eligible;
  std::function<bool(const std::string&)> matches;
};

// The first eligible, matching line numbered `cursor` or later (lines are numbered by LogChannel::written,
// so the cursor stays right while the channel's window slides). On a match the cursor moves past it and
// nothing is returned; otherwise what was found instead, with the last few eligible lines.
std::optional<std::string> expect_line(const LogChannel& channel, uint64_t& cursor,
                                       const LineExpectation& want);

}  // namespace convoy
