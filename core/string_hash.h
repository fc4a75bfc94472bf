#pragma once
// A hash for maps keyed by std::string that are looked up with std::string_view, so lookups build no
// string. Deliberately not noexcept: libstdc++ then keeps each key's hash in its node, so a lookup never
// rehashes the keys it walks past.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace convoy {

struct StringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

template <class V>
using StringMap = std::unordered_map<std::string, V, StringHash, std::equal_to<>>;

}  // namespace convoy
