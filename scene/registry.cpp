#include "scene/registry.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>

#include "scene/json_view.h"

namespace convoy {

const OpInfo* ClassInfo::find_op(std::string_view n) const {
  for (const OpInfo& op : ops)
    if (op.name == n) return &op;
  return nullptr;
}

const FieldInfo* ClassInfo::find_field(std::string_view n) const {
  for (const FieldInfo& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

Registry& Registry::global() {
  // The built-in parts go in before anyone can look a class up; they register through the instance
  // itself, not through global(), which is still being initialised.
  static Registry& registry = []() -> Registry& {
    static Registry r;
    register_builtin_parts(r);
    return r;
  }();
  return registry;
}

void throw_registration_error(const std::string& cls, const char* what, const std::string& name) {
  throw std::logic_error(fmt::format("registering class {}: duplicate {} {}", cls, what, name));
}

void register_builtin_parts(Registry& r) {
  r.add<Text>("Text", PartKind::kBuiltIn);
  r.add<Button>("Button", PartKind::kBuiltIn);
  r.add<Slider>("Slider", PartKind::kBuiltIn);
  r.add<SoundSource>("SoundSource", PartKind::kBuiltIn);
  r.add<RigidBody>("RigidBody", PartKind::kBuiltIn);
  r.add<Collider>("Collider", PartKind::kBuiltIn);
  r.add<Animator>("Animator", PartKind::kBuiltIn);
  r.add<Renderer>("Renderer", PartKind::kBuiltIn);
  r.add<Camera>("Camera", PartKind::kBuiltIn);
  r.add<Model>("Model", PartKind::kBuiltIn);
  r.add<ScreenRect>("ScreenRect", PartKind::kBuiltIn);
  r.add<Vehicle>("Vehicle", PartKind::kBuiltIn);
  r.add<Route>("Route", PartKind::kBuiltIn);
  r.add<Terrain>("Terrain", PartKind::kBuiltIn);
}

const ClassInfo& Registry::insert(std::unique_ptr<ClassInfo> info) {
  const ClassInfo& ref = *info;
  by_name_[ref.name] = &ref;
  by_key_[ref.key] = &ref;
  classes_.push_back(std::move(info));
  return ref;
}

const ClassInfo* Registry::find(std::string_view name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second;
}

const ClassInfo* Registry::find_by_key(const void* key) const {
  auto it = by_key_.find(key);
  return it == by_key_.end() ? nullptr : it->second;
}

const char* type_name_for_key(const void* key) {
  const ClassInfo* info = Registry::global().find_by_key(key);
  return info ? info->name.c_str() : "unregistered";
}

namespace detail {

int32_t read_int(const JsonView& j, FieldContext& ctx) {
  if (j.type() == JsonView::Type::INT64) {
    const int64_t v = j.int64();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
      ctx.fail(fmt::format("integer {} is outside the 32-bit range", v));
    return static_cast<int32_t>(v);
  }
  if (j.type() == JsonView::Type::UINT64)
    ctx.fail(fmt::format("integer {} is outside the 32-bit range", j.uint64()));
  ctx.fail(fmt::format("expected an integer, found {}",
                       j.type() == JsonView::Type::DOUBLE ? "a fraction" : j.kind()));
}

float read_float(const JsonView& j, FieldContext& ctx) {
  double v;
  if (!j.to_number(v)) ctx.fail(fmt::format("expected a number, found {}", j.kind()));
  if (std::abs(v) > std::numeric_limits<float>::max()) ctx.fail("number is outside the float range");
  return static_cast<float>(v);
}

bool read_bool(const JsonView& j, FieldContext& ctx) {
  if (!j.is_bool()) ctx.fail(fmt::format("expected true or false, found {}", j.kind()));
  return j.boolean();
}

std::string read_string(const JsonView& j, FieldContext& ctx) {
  if (!j.is_string()) ctx.fail(fmt::format("expected a string, found {}", j.kind()));
  return std::string(j.string());
}

Vec3 read_vec3(const JsonView& j, FieldContext& ctx) {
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
