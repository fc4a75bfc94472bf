#include "scene/registry.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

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
  r.add<ScreenRect>("ScreenRect", PartKind::kBuiltIn);
  r.add<Vehicle>("Vehicle", PartKind::kBuiltIn);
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

namespace {
const char* kind(const nlohmann::json& j) { return j.type_name(); }
}  // namespace

int32_t read_int(const nlohmann::json& j, FieldContext& ctx) {
  if (j.is_number_integer()) {
    const auto v = j.get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
      ctx.fail(fmt::format("integer {} is outside the 32-bit range", v));
    return static_cast<int32_t>(v);
  }
  if (j.is_number_unsigned()) ctx.fail("integer is outside the 32-bit range");
  ctx.fail(fmt::format("expected an integer, found {}", j.is_number_float() ? "a fraction" : kind(j)));
}

float read_float(const nlohmann::json& j, FieldContext& ctx) {
  if (!j.is_number()) ctx.fail(fmt::format("expected a number, found {}", kind(j)));
  const double v = j.get<double>();
  if (std::abs(v) > std::numeric_limits<float>::max()) ctx.fail("number is outside the float range");
  return static_cast<float>(v);
}

bool read_bool(const nlohmann::json& j, FieldContext& ctx) {
  if (!j.is_boolean()) ctx.fail(fmt::format("expected true or false, found {}", kind(j)));
  return j.get<bool>();
}

std::string read_string(const nlohmann::json& j, FieldContext& ctx) {
  if (!j.is_string()) ctx.fail(fmt::format("expected a string, found {}", kind(j)));
  return j.get<std::string>();
}

Vec3 read_vec3(const nlohmann::json& j, FieldContext& ctx) {
  if (!j.is_array() || j.size() != 3) ctx.fail("expected an array of three numbers");
  return Vec3(read_float(j[0], ctx), read_float(j[1], ctx), read_float(j[2], ctx));
}

namespace {
// Objects, materials and templates are all named by a string id of the file, or null for none.
template <class Lookup>
auto read_id(const nlohmann::json& j, FieldContext& ctx, const char* article, const char* what, Lookup lookup)
    -> decltype(lookup(std::string())) {
  if (j.is_null()) return {};
  if (!j.is_string())
    ctx.fail(fmt::format("expected {} {} id (a string) or null, found {}", article, what, kind(j)));
  const std::string id = j.get<std::string>();
  auto found = lookup(id);
  if (!found) ctx.fail(fmt::format("refers to a missing {} id \"{}\"", what, id));
  return found;
}
}  // namespace

GameObject* read_object(const nlohmann::json& j, FieldContext& ctx) {
  return read_id(j, ctx, "an", "object", [&](const std::string& id) { return ctx.object(id); });
}

MaterialRef read_material(const nlohmann::json& j, FieldContext& ctx) {
  return read_id(j, ctx, "a", "material", [&](const std::string& id) { return ctx.material(id); });
}

TemplateRef read_template(const nlohmann::json& j, FieldContext& ctx) {
  return read_id(j, ctx, "a", "template", [&](const std::string& id) { return ctx.prefab(id); });
}

std::size_t array_size(const nlohmann::json& j, FieldContext& ctx) {
  if (!j.is_array()) ctx.fail(fmt::format("expected a list, found {}", kind(j)));
  return j.size();
}

const nlohmann::json& array_at(const nlohmann::json& j, std::size_t i) { return j[i]; }

void fail_missing_part(FieldContext& ctx, const GameObject& o, const char* type) {
  ctx.fail(fmt::format("object \"{}\" has no {} part", o.name(), type));
}

}  // namespace detail

}  // namespace convoy
