#pragma once
// A value of a parsed scene file as field readers see it: a view into simdjson's document (through its
// public DOM interface), which the scene file keeps, so reading builds no tree of its own and copies no
// string.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include <simdjson.h>

namespace convoy {

// Of the keys a JSON object has that it should not, the one to report is the first in sorted order: the
// loader has always named that one (it read objects sorted by key), whatever the order of the file.
class UnknownKey {
 public:
  void note(std::string_view key) {
    if (!key_ || key < *key_) key_ = key;
  }
  explicit operator bool() const { return key_.has_value(); }
  std::string_view key() const { return *key_; }

 private:
  std::optional<std::string_view> key_;
};

class JsonView {
 public:
  using Type = simdjson::dom::element_type;
  explicit JsonView(simdjson::dom::element e) : e_(e) {}

  Type type() const { return e_.type(); }
  bool is_null() const { return type() == Type::NULL_VALUE; }
  bool is_bool() const { return type() == Type::BOOL; }
  bool is_string() const { return type() == Type::STRING; }
  bool is_array() const { return type() == Type::ARRAY; }
  bool is_object() const { return type() == Type::OBJECT; }
  bool is_number() const { return type() == Type::INT64 || type() == Type::UINT64 || type() == Type::DOUBLE; }
  // The kind of value, in the words the loader's messages have always used.
  const char* kind() const;

  // Each of these holds only for a value of its type (checked by the caller).
  std::string_view string() const { return std::string_view(e_.get_string().value_unsafe()); }
  bool boolean() const { return e_.get_bool().value_unsafe(); }
  int64_t int64() const { return e_.get_int64().value_unsafe(); }
  uint64_t uint64() const { return e_.get_uint64().value_unsafe(); }
  double number() const;
  // A number's value; false (and `out` untouched) for anything else. simdjson's own reader, which tries
  // a double first and the integers after, is short enough to inline into the vector reader.
  bool to_number(double& out) const {
    const auto v = e_.get_double();
    if (v.error()) return false;
    out = v.value_unsafe();
    return true;
  }
  std::size_t size() const;  // of an array or an object

  // Arrays and objects, in file order (each holds only for a value of its kind).
  template <class F>
  void each_element(F&& f) const {
    const simdjson::dom::array a = e_.get_array().value_unsafe();
    std::size_t n = 0;
    for (simdjson::dom::element e : a) f(n++, JsonView(e));
  }
  template <class F>
  void each_member(F&& f) const {
    const simdjson::dom::object o = e_.get_object().value_unsafe();
    for (auto it = o.begin(), end = o.end(); it != end; ++it) f(it.key(), JsonView(it.value()));
  }
  // The members of an object named in `names` into `out` (the last of a repeated key counts); returns
  // what other key it has.
  template <std::size_t N>
  UnknownKey pick(const std::array<std::string_view, N>& names,
                  std::array<std::optional<JsonView>, N>& out) const {
    UnknownKey unknown;
    each_member([&](std::string_view key, const JsonView& value) {
      for (std::size_t i = 0; i < N; ++i)
        if (names[i] == key) {
          out[i] = value;
          return;
        }
      unknown.note(key);
    });
    return unknown;
  }
  // A member of an object; with keys repeated, the last one counts.
  std::optional<JsonView> find(std::string_view key) const;

  simdjson::dom::element element() const { return e_; }

 private:
  simdjson::dom::element e_;
};

}  // namespace convoy
