/*
 * Answers what a reader asks of a parsed value: its kind in words, its size, or a member by key.
 * Size and lookup read unchecked, so the caller tests the type first.
 */
#include "scene/json_view.h"

namespace convoy {

const char* JsonView::kind() const {
  switch (type()) {
    case Type::NULL_VALUE:
      return "null";
    case Type::BOOL:
      return "boolean";
    case Type::STRING:
      return "string";
    case Type::ARRAY:
      return "array";
    case Type::OBJECT:
      return "object";
    case Type::INT64:
    case Type::UINT64:
    case Type::DOUBLE:
      break;
  }
  return "number";
}

double JsonView::number() const {
  double v = 0.0;
  to_number(v);
  return v;
}

std::size_t JsonView::size() const {
  if (is_array()) return simdjson::dom::array(e_.get_array().value_unsafe()).size();
  return simdjson::dom::object(e_.get_object().value_unsafe()).size();
}

std::optional<JsonView> JsonView::find(std::string_view key) const {
  std::optional<JsonView> found;
  // No early exit at a match: in {"a":1,"a":2} the second value must replace the first.
  for (simdjson::dom::key_value_pair kv : simdjson::dom::object(e_.get_object().value_unsafe()))
    if (kv.key == key) found = JsonView(kv.value);
  return found;
}

}  // namespace convoy
