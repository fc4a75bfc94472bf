#pragma once
// Script faults: what a checked accessor throws when a script reaches for something that is not there
// (a list index out of range, an empty or dead handle, a missing part). The engine catches them around
// every hook, operation and delayed call, so bad content costs one error line, never a crash.

#include <stdexcept>
#include <string>

namespace convoy {

class ScriptFault : public std::runtime_error {
 public:
  explicit ScriptFault(const std::string& what) : std::runtime_error(what) {}
};

[[noreturn]] void throw_fault(const std::string& what);

}  // namespace convoy
