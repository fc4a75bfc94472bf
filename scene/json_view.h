#pragma once
// A value of a parsed scene file as field readers see it: a view into simdjson's document, which the
// scene file keeps, so reading builds no tree of its own and copies no string.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
  // A number's value, read with one look at its type; false (and `out` untouched) for anything else.
  bool to_number(double& out) const {
    const Place at = tape_place();
    switch (at.tape_ref_type()) {
      case simdjson::internal::tape_type::INT64:
        out = static_cast<double>(at.next_tape_value<int64_t>());
        return true;
      case simdjson::internal::tape_type::UINT64:
        out = static_cast<double>(at.next_tape_value<uint64_t>());
        return true;
      case simdjson::internal::tape_type::DOUBLE:
        out = at.next_tape_value<double>();
        return true;
      default:
        return false;
    }
  }
  std::size_t size() const;  // of an array or an object

  // Arrays and objects, in file order. Both walk the document's tape as simdjson's iterators do, but
  // inline: through the iterators each step was a call, a few tens of instructions per value, and the
  // loader steps through every value of a scene.
  template <class F>
  void each_element(F&& f) const {
    const Place at = tape_place();
    const std::size_t end = at.matching_brace_index() - 1;
    std::size_t n = 0;
    for (std::size_t i = at.json_index + 1; i < end; i = after(at.doc, i)) f(n++, JsonView(at.doc, i));
  }
  template <class F>
  void each_member(F&& f) const {
    const Place at = tape_place();
    const std::size_t end = at.matching_brace_index() - 1;
    for (std::size_t i = at.json_index + 1; i < end; i = after(at.doc, i + 1))
      f(Place(at.doc, i).get_string_view(), JsonView(at.doc, i + 1));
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
  // Where the value starts in the parsed document, for a reader that fetches the document ahead of
  // coming back to it; reads nothing of the document itself.
  const char* place() const {
    const Place at = tape_place();
    return reinterpret_cast<const char*>(at.doc->tape.get() + at.json_index);
  }

 private:
  // The element's place (its document and index) is its only member, which simdjson keeps to itself.
  using Place = simdjson::internal::tape_ref;
  static_assert(sizeof(simdjson::dom::element) == sizeof(Place) && offsetof(Place, doc) == 0 &&
                offsetof(Place, json_index) == sizeof(Place::doc));
  Place tape_place() const {
    Place at;
    std::memcpy(static_cast<void*>(&at), static_cast<const void*>(&e_), sizeof at);
    return at;
  }
  JsonView(const simdjson::dom::document* doc, std::size_t index) {
    const Place at(doc, index);
    std::memcpy(static_cast<void*>(&e_), static_cast<const void*>(&at), sizeof at);
  }
  // The index of the value after the one at `i` (simdjson's own rule: a container ends past its closing
  // brace, a number takes two words, anything else one).
  static std::size_t after(const simdjson::dom::document* doc, std::size_t i) {
    const Place at(doc, i);
    switch (at.tape_ref_type()) {
      case simdjson::internal::tape_type::START_ARRAY:
      case simdjson::internal::tape_type::START_OBJECT:
        return at.matching_brace_index();
      case simdjson::internal::tape_type::INT64:
      case simdjson::internal::tape_type::UINT64:
      case simdjson::internal::tape_type::DOUBLE:
        return i + 2;
      default:
        return i + 1;
    }
  }

  simdjson::dom::element e_;
};

}  // namespace convoy
