/*
 * Turns what Ref::checked and List::check know about a failed access into a worded ScriptFault.
 */
#include "core/fault.h"

#include <fmt/format.h>

#include "core/handle.h"
#include "core/list.h"

namespace convoy {

void throw_fault(const std::string& what) { throw ScriptFault(what); }

void throw_empty_ref(const char* field, bool was_set, const char* type) {
  // Ref keeps its raw pointer after the target dies, so a non-null one tells a lost target from
  // one never set.
  const std::string state = was_set ? fmt::format("refers to a destroyed or unloaded {}", type)
                                    : fmt::format("is empty (no {} set)", type);
  if (field) throw ScriptFault(fmt::format("field {} {}", field, state));
  throw ScriptFault(fmt::format("a reference {}", state));
}

// `index` arrives signed and unconverted, so -1 is reported as -1, not as a huge unsigned number.
void throw_index_fault(const char* field, long long index, std::size_t size) {
  if (field) throw ScriptFault(fmt::format("index {} out of range of list {} (size {})", index, field, size));
  throw ScriptFault(fmt::format("index {} out of range of a list of size {}", index, size));
}

}  // namespace convoy
