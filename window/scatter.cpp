/*
 * Derives plants by hashing alone. scatter_seed turns text into a seed, and scattered_in hashes it
 * with the cell to decide whether the cell is filled, then takes kind, place, turn and size from
 * further bits. Changing the mixing or its constants rearranges the woods of existing levels.
 */
#include "window/scatter.h"

#include "core/bit_mix.h"

namespace convoy {

namespace {

constexpr uint32_t mix(uint32_t h) { return mix_bits(h); }

float unit(uint32_t h) { return static_cast<float>(h & 0xffffffu) / static_cast<float>(0x1000000); }

}  // namespace

uint32_t scatter_seed(const char* text, std::size_t size) {
  uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < size; ++i) h = (h ^ static_cast<uint8_t>(text[i])) * 16777619u;
  return mix(h);
}

std::optional<Scattered> scattered_in(int32_t cx, int32_t cz, uint32_t seed) {
  const uint32_t h = mix(static_cast<uint32_t>(cx) * 0x9e3779b1u ^ mix(static_cast<uint32_t>(cz) ^ seed));
  const float pick = unit(h);
  // Woods come in clumps: a coarse hash over groups of cells thins or thickens them.
  const float clump =
      unit(mix(static_cast<uint32_t>(cx >> 3) * 0x85ebca6bu ^ static_cast<uint32_t>(cz >> 3) ^ seed));
  // Runs from 0.12 to about 0.5, shared by a block of 8 x 8 cells.
  const float density = 0.12f + 0.38f * clump;
  if (pick >= density) return std::nullopt;
  // Stretches the passing pick back over 0 to 1: at density 0.31, a pick of 0.2 gives 0.65, a
  // bush.
  const float what = pick / density;
  const Model::Kind kind = what < 0.55f  ? Model::Kind::kTree
                           : what < 0.8f ? Model::Kind::kBush
                                         : Model::Kind::kRock;
  const uint32_t h2 = mix(h + 0x632be5abu), h3 = mix(h2 + 1u);
  return Scattered{kind,
                   Vec3((static_cast<float>(cx) + 0.15f + 0.7f * unit(h2)) * kScatterCell, 0.0f,
                        (static_cast<float>(cz) + 0.15f + 0.7f * unit(h2 >> 8 | h3 << 24)) * kScatterCell),
                   360.0f * unit(h3), 0.75f + 0.6f * unit(h3 >> 7)};
}

}  // namespace convoy
