#pragma once
// Dust, snow spray and smoke: a fixed pool of soft round puffs that rise, drift, grow and fade. The
// pool never grows (the oldest puff gives way to a new one), so a frame allocates nothing, and a
// seeded generator scatters them the same way each run.

#include <array>
#include <cstdint>

#include "core/math.h"
#include "scene/parts/color.h"

namespace convoy {

struct Puff {
  Vec3 position{0.0f};
  Vec3 velocity{0.0f};
  Color color{1.0f};
  float size = 0.5f, growth = 0.5f;  // metres across, and metres more a second
  float age = 0.0f, life = 0.0f;     // seconds; dead once age reaches life
};

class Particles {
 public:
  static constexpr std::size_t kPool = 2048;
  // What the drawing reads for one live puff: centre and size, then colour with its fade.
  struct Drawn {
    float center_size[4];
    float color[4];
  };

  // Dust or spray thrown back from a wheel at `at`, moving with `speed` m/s.
  void dust(Vec3 at, Vec3 back, float speed, bool snow);
  // A column of smoke rising from `at`; `heavy` for a blast.
  void smoke(Vec3 at, bool heavy);
  void step(float dt);
  // The live puffs, written into `out` (room for kPool); returns how many.
  std::size_t drawn(std::array<Drawn, kPool>& out) const;
  std::size_t live() const;

 private:
  Puff& next();
  float random();  // in [0, 1)
  std::array<Puff, kPool> pool_{};
  std::size_t head_ = 0;
  uint32_t state_ = 0x2545f491u;
};

}  // namespace convoy
