#pragma once
// What a class's `describe` function receives: it adds the class's fields (a member and its codec, or a
// reader of its own), a check across fields and the named operations, refusing a name given twice.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "core/string_hash.h"
#include "scene/class_info.h"
#include "scene/field_codec.h"

namespace convoy {

template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  // Members may come from a shared base class of twin script classes.
  template <class M, class C>
  requires std::is_base_of_v<C, T> ClassBuilder& field(std::string name, M C::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.type = FieldCodec<M>::type();
    f.read = [member](Part& s, const JsonView& j, FieldContext& c) {
      static_cast<T&>(s).*member = FieldCodec<M>::read(j, c);
    };
    if constexpr (requires(M & m) { m.set_field_name(""); }) {
      // Names live in the registry for the whole program; handles and lists keep a pointer to them.
      const std::size_t index = info_.fields.size();
      ClassInfo* info = &info_;
      f.bind_name = [member, info, index](Part& s) {
        (static_cast<T&>(s).*member).set_field_name(info->fields[index].name.c_str());
      };
    }
    add_field(std::move(f));
    return *this;
  }

  // A field read by a function of its own, for what a plain member cannot hold (a shape named by a
  // string, a map of flags); `late` ones are read once every part of the file exists.
  ClassBuilder& field(std::string name, std::string type,
                      std::function<void(T&, const JsonView&, FieldContext&)> read, bool late = false) {
    FieldInfo f;
    f.name = std::move(name);
    f.type = std::move(type);
    f.read = [read = std::move(read)](Part& s, const JsonView& j, FieldContext& c) {
      read(static_cast<T&>(s), j, c);
    };
    f.late = late;
    add_field(std::move(f));
    return *this;
  }
  ClassBuilder& check(std::function<void(T&, FieldContext&)> fn) {
    info_.check = [fn = std::move(fn)](Part& p, FieldContext& c) { fn(static_cast<T&>(p), c); };
    return *this;
  }

  template <class C>
  requires std::is_base_of_v<C, T> ClassBuilder& op(std::string name, void (C::*fn)()) {
    add_op(OpInfo{std::move(name), false,
                  [fn](Part& s, std::optional<int32_t>) { (static_cast<T&>(s).*fn)(); }});
    return *this;
  }
  template <class C>
  requires std::is_base_of_v<C, T> ClassBuilder& op(std::string name, void (C::*fn)(int32_t)) {
    add_op(OpInfo{std::move(name), true,
                  [fn](Part& s, std::optional<int32_t> a) { (static_cast<T&>(s).*fn)(a.value_or(0)); }});
    return *this;
  }

 private:
  // Two members of one name would make scene files and bindings ambiguous: the class is refused.
  void add_field(FieldInfo f) {
    if (info_.find_field(f.name)) throw_registration_error(info_.name, "field", f.name);
    f.name_head = string_head(f.name);
    info_.fields.push_back(std::move(f));
  }
  void add_op(OpInfo op) {
    if (info_.find_op(op.name)) throw_registration_error(info_.name, "operation", op.name);
    info_.ops.push_back(std::move(op));
  }
  ClassInfo& info_;
};

}  // namespace convoy
