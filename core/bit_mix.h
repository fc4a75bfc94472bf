#pragma once
// Integer hashing of a 32-bit value (a finaliser with full avalanche): the same input gives the same
// bits on every build and machine, which seeded ground and scattered plants rely on, unlike a library
// generator.

#include <cstdint>

namespace convoy {

constexpr uint32_t mix_bits(uint32_t h) {
  h ^= h >> 16;
  h *= 0x7feb352dU;
  h ^= h >> 15;
  h *= 0x846ca68bU;
  h ^= h >> 16;
  return h;
}

}  // namespace convoy
