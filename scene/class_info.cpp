/*
 * Finds a class's operations and fields by exact name, and reports a name registered twice.
 */
#include "scene/class_info.h"

#include <stdexcept>

#include <fmt/format.h>

namespace convoy {

const OpInfo* ClassInfo::find_op(std::string_view n) const {
  // The result points into ops, so adding an operation later may leave it dangling.
  for (const OpInfo& op : ops)
    if (op.name == n) return &op;
  return nullptr;
}

const FieldInfo* ClassInfo::find_field(std::string_view n) const {
  for (const FieldInfo& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

void throw_registration_error(const std::string& cls, const char* what, const std::string& name) {
  throw std::logic_error(fmt::format("registering class {}: duplicate {} {}", cls, what, name));
}

}  // namespace convoy
