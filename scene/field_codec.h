#pragma once
// How each type a field may have is read from a scene file's JSON: numbers, flags, strings, vectors,
// materials, templates, handles to objects and parts, and lists of any of them. A class's fields name
// their members; the codec of the member's type does the reading and says the type in messages.

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "core/handle.h"
#include "core/list.h"
#include "core/math.h"
#include "scene/field_context.h"
#include "scene/object.h"
#include "scene/parts/renderer.h"
#include "scene/template.h"

namespace convoy {

class JsonView;

// How a field type is read from JSON. Specialised below for every type a script field may have.
template <class T>
struct FieldCodec;

namespace detail {
int32_t read_int(const JsonView& j, FieldContext& ctx);
float read_float(const JsonView& j, FieldContext& ctx);
bool read_bool(const JsonView& j, FieldContext& ctx);
std::string read_string(const JsonView& j, FieldContext& ctx);
Vec3 read_vec3(const JsonView& j, FieldContext& ctx);
GameObject* read_object(const JsonView& j, FieldContext& ctx);  // nullptr for JSON null
MaterialRef read_material(const JsonView& j, FieldContext& ctx);
TemplateRef read_template(const JsonView& j, FieldContext& ctx);
std::size_t array_size(const JsonView& j, FieldContext& ctx);
// Calls `each(context, index, element)` for every element of a list (failing on anything else).
void each_element(const JsonView& j, FieldContext& ctx, void* context,
                  void (*each)(void* context, std::size_t i, const JsonView& element));
template <class F>
void each_element(const JsonView& j, FieldContext& ctx, F&& f) {
  using Fn = std::remove_reference_t<F>;
  each_element(j, ctx, &f, [](void* c, std::size_t i, const JsonView& e) { (*static_cast<Fn*>(c))(i, e); });
}
[[noreturn]] void fail_missing_part(FieldContext& ctx, const GameObject& o, const char* type);
}  // namespace detail

const char* type_name_for_key(const void* key);

template <>
struct FieldCodec<int32_t> {
  static std::string type() { return "int"; }
  static int32_t read(const JsonView& j, FieldContext& c) { return detail::read_int(j, c); }
};
template <>
struct FieldCodec<float> {
  static std::string type() { return "float"; }
  static float read(const JsonView& j, FieldContext& c) { return detail::read_float(j, c); }
};
template <>
struct FieldCodec<bool> {
  static std::string type() { return "bool"; }
  static bool read(const JsonView& j, FieldContext& c) { return detail::read_bool(j, c); }
};
template <>
struct FieldCodec<std::string> {
  static std::string type() { return "string"; }
  static std::string read(const JsonView& j, FieldContext& c) { return detail::read_string(j, c); }
};
template <>
struct FieldCodec<Vec3> {
  static std::string type() { return "vector"; }
  static Vec3 read(const JsonView& j, FieldContext& c) { return detail::read_vec3(j, c); }
};
template <>
struct FieldCodec<MaterialRef> {
  static std::string type() { return "material"; }
  static MaterialRef read(const JsonView& j, FieldContext& c) { return detail::read_material(j, c); }
};
template <>
struct FieldCodec<TemplateRef> {
  static std::string type() { return "template"; }
  static TemplateRef read(const JsonView& j, FieldContext& c) { return detail::read_template(j, c); }
};
template <class T>
struct FieldCodec<Ref<T>> {
  static std::string type() {
    if constexpr (std::is_same_v<T, GameObject>)
      return "object";
    else
      return std::string("part ") + part_label();
  }
  static const char* part_label() {
    if constexpr (requires { T::kTypeName; })
      return T::kTypeName;
    else
      return type_name_for_key(part_type_key<T>());
  }
  static Ref<T> read(const JsonView& j, FieldContext& c) {
    GameObject* o = detail::read_object(j, c);
    if (!o) return {};
    ObjectId id;
    World* world = c.world_of_named(*o, id);
    if constexpr (std::is_same_v<T, GameObject>) {
      return Ref<GameObject>(o, world, id);
    } else {
      T* part = static_cast<T*>(c.part_of(*o, part_type_key<T>()));
      if (!part) detail::fail_missing_part(c, *o, part_label());
      return Ref<T>(part, world, id);
    }
  }
};
template <class T>
struct FieldCodec<List<T>> {
  static std::string type() { return "list of " + FieldCodec<T>::type(); }
  static List<T> read(const JsonView& j, FieldContext& c) {
    List<T> out;
    out.items().reserve(detail::array_size(j, c));
    detail::each_element(j, c,
                         [&](std::size_t, const JsonView& e) { out.push_back(FieldCodec<T>::read(e, c)); });
    return out;
  }
};
template <class T>
struct FieldCodec<std::vector<T>> {
  static std::string type() { return "list of " + FieldCodec<T>::type(); }
  static std::vector<T> read(const JsonView& j, FieldContext& c) {
    std::vector<T> out;
    out.reserve(detail::array_size(j, c));
    detail::each_element(j, c,
                         [&](std::size_t, const JsonView& e) { out.push_back(FieldCodec<T>::read(e, c)); });
    return out;
  }
};

}  // namespace convoy
