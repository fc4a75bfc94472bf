/*
 * Checks that a JSON value has the kind and range a field needs, then converts it. The FieldCodec
 * specialisations in the header call these functions, and the list codecs call back into them for
 * each element. JsonView's typed accessors do no checking of their own, so each kind test must
 * come before the access. FieldContext::fail throws, so code after a failed test never runs, and
 * no function here returns a substitute value.
 */
#include "scene/field_codec.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "scene/json_view.h"

namespace convoy {

namespace detail {

int32_t read_int(const JsonView& j, FieldContext& ctx) {
  if (j.type() == JsonView::Type::INT64) {
    const int64_t v = j.int64();
    // Tested in 64 bits, before the cast could wrap: 2147483648 fails here instead of becoming
    // -2147483648.
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
      ctx.fail(fmt::format("integer {} is outside the 32-bit range", v));
    return static_cast<int32_t>(v);
  }
  // simdjson uses UINT64 just for integers above the int64 maximum, so no range test is needed.
  if (j.type() == JsonView::Type::UINT64)
    ctx.fail(fmt::format("integer {} is outside the 32-bit range", j.uint64()));
  // A number written 3.0 is a DOUBLE and is refused too, though its value is whole.
  ctx.fail(fmt::format("expected an integer, found {}",
                       j.type() == JsonView::Type::DOUBLE ? "a fraction" : j.kind()));
}

float read_float(const JsonView& j, FieldContext& ctx) {
  double v;
  if (!j.to_number(v)) ctx.fail(fmt::format("expected a number, found {}", j.kind()));
  // Must precede the cast, as converting a double beyond the float range is undefined: 1e39 fails,
  // while 1e-60 passes and becomes 0.
  if (std::abs(v) > std::numeric_limits<float>::max()) ctx.fail("number is outside the float range");
  return static_cast<float>(v);
}

bool read_bool(const JsonView& j, FieldContext& ctx) {
  if (!j.is_bool()) ctx.fail(fmt::format("expected true or false, found {}", j.kind()));
  return j.boolean();
}

std::string read_string(const JsonView& j, FieldContext& ctx) {
  if (!j.is_string()) ctx.fail(fmt::format("expected a string, found {}", j.kind()));
  // Copies the text, since the view points into the parsed document.
  return std::string(j.string());
}

Vec3 read_vec3(const JsonView& j, FieldContext& ctx) {
  // The size test also keeps the index i below within v.
  if (!j.is_array() || j.size() != 3) ctx.fail("expected an array of three numbers");
  float v[3] = {};
  j.each_element([&](std::size_t i, const JsonView& e) { v[i] = read_float(e, ctx); });
  return Vec3(v[0], v[1], v[2]);
}

namespace {
// Objects, materials and templates are all named by a string id of the file, or null for none.
template <class Lookup>
auto read_id(const JsonView& j, FieldContext& ctx, const char* article, const char* what, Lookup lookup)
    -> decltype(lookup(std::string_view())) {
  // Null skips the lookup and gives an empty result. An unknown id fails below, so callers can
  // take empty to mean null.
  if (j.is_null()) return {};
  if (!j.is_string())
    ctx.fail(fmt::format("expected {} {} id (a string) or null, found {}", article, what, j.kind()));
  const std::string_view id = j.string();
  auto found = lookup(id);
  if (!found) ctx.fail(fmt::format("refers to a missing {} id \"{}\"", what, id));
  return found;
}
}  // namespace

GameObject* read_object(const JsonView& j, FieldContext& ctx) {
  return read_id(j, ctx, "an", "object", [&](std::string_view id) { return ctx.object(id); });
}

MaterialRef read_material(const JsonView& j, FieldContext& ctx) {
  return read_id(j, ctx, "a", "material", [&](std::string_view id) { return ctx.material(id); });
}

TemplateRef read_template(const JsonView& j, FieldContext& ctx) {
  return read_id(j, ctx, "a", "template", [&](std::string_view id) { return ctx.prefab(id); });
}

std::size_t array_size(const JsonView& j, FieldContext& ctx) {
  if (!j.is_array()) ctx.fail(fmt::format("expected a list, found {}", j.kind()));
  return j.size();
}

// The header's template overload passes its callable's address as context, which is used only
// during this call.
void each_element(const JsonView& j, FieldContext& ctx, void* context,
                  void (*each)(void* context, std::size_t i, const JsonView& element)) {
  if (!j.is_array()) ctx.fail(fmt::format("expected a list, found {}", j.kind()));
  j.each_element([&](std::size_t i, const JsonView& e) { each(context, i, e); });
}

void fail_missing_part(FieldContext& ctx, const GameObject& o, const char* type) {
  ctx.fail(fmt::format("object \"{}\" has no {} part", o.name(), type));
}

}  // namespace detail

}  // namespace convoy
