#pragma once
// The packed key the contact passes sort colliders by, (strip, lo.x) as one integer, and the strips
// that are not strips: the colliders wider than a strip and the inactive ones. Used by the contacts
// sources only.

#include <cstdint>
#include <cstring>

namespace convoy::contact_keys {

inline constexpr int32_t kLarge = INT32_MAX - 1;  // wider than a strip: tested against every other collider
inline constexpr int32_t kInactive = INT32_MAX;
// The strip is read back from the key's upper half, where an inactive collider's key, ~0, reads as this.
static_assert(static_cast<int32_t>(0xFFFFFFFFu ^ 0x80000000u) == kInactive);

// (strip, lo.x) as one integer that sorts the same way.
inline uint64_t sort_key(int32_t strip, float lo_x) {
  uint32_t bits;
  std::memcpy(&bits, &lo_x, sizeof bits);
  bits = (bits >> 31) ? ~bits : (bits | 0x80000000u);
  return (static_cast<uint64_t>(static_cast<uint32_t>(strip) ^ 0x80000000u) << 32) | bits;
}
// The strip of a packed key.
inline int32_t strip_of(uint64_t key) {
  return static_cast<int32_t>(static_cast<uint32_t>(key >> 32) ^ 0x80000000u);
}

}  // namespace convoy::contact_keys
