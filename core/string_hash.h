#pragma once
// A hash for maps keyed by std::string that are looked up with std::string_view, so lookups build no
// string. Deliberately not noexcept: libstdc++ then keeps each key's hash in its node, so a lookup never
// rehashes the keys it walks past.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace convoy {

struct StringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

// With the length, the whole of a string of up to 8 bytes (the first and last four of one of 4 to 8
// bytes, which overlap, or its first, middle and last byte); the first 8 bytes of a longer one. Two
// short names compare as their lengths and heads, without a call to memcmp.
constexpr std::size_t kStringHead = 8;  // the bytes a head holds
inline uint64_t string_head(std::string_view key) {
  const char* p = key.data();
  const std::size_t n = key.size();
  if (n >= kStringHead) {
    uint64_t v;
    std::memcpy(&v, p, kStringHead);
    return v;
  }
  if (n >= 4) {
    uint32_t a, b;
    std::memcpy(&a, p, 4);
    std::memcpy(&b, p + n - 4, 4);
    return a | uint64_t{b} << 32;
  }
  if (n == 0) return 0;
  const auto byte = [](char c) { return uint64_t{static_cast<unsigned char>(c)}; };
  return byte(p[0]) | byte(p[n / 2]) << 8 | byte(p[n - 1]) << 16;
}

template <class V>
using StringMap = std::unordered_map<std::string, V, StringHash, std::equal_to<>>;

}  // namespace convoy
