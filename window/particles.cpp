/*
 * Keeps the puffs in a ring: dust() and smoke() each overwrite one slot, step() ages and moves the
 * live ones, and drawn() copies those out with their fade. A slot is live while its age is below
 * its life, so fresh slots, with both at zero, count as dead.
 */
#include "window/particles.h"

#include <algorithm>

namespace convoy {

// Slots are reused in order, 2047 being followed by 0, even if the puff there is still live. Old
// values remain, so the caller must set every field.
Puff& Particles::next() {
  Puff& p = pool_[head_];
  head_ = (head_ + 1) % kPool;
  return p;
}

// Xorshift: the state must never be zero, or it would stay zero. The top 24 bits fit a float
// exactly, so the result stays below 1.
float Particles::random() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
}

void Particles::dust(Vec3 at, Vec3 back, float speed, bool snow) {
  Puff& p = next();
  // At speed 10 the spread is 1.1, or up to 0.55 either way.
  const float spread = 0.6f + speed * 0.05f;
  p.position = at + Vec3(random() - 0.5f, 0.1f, random() - 0.5f) * 0.4f;
  p.velocity = back * (0.8f + speed * 0.12f) +
               Vec3((random() - 0.5f) * spread, 0.6f + random() * 0.8f, (random() - 0.5f) * spread);
  p.color = snow ? Color(0.93f, 0.95f, 0.98f, 0.55f) : Color(0.62f, 0.52f, 0.38f, 0.45f);
  p.size = 0.5f + random() * 0.4f;
  p.growth = 1.2f + speed * 0.05f;
  p.age = 0.0f;
  p.life = 0.9f + random() * 0.7f;
}

void Particles::smoke(Vec3 at, bool heavy) {
  Puff& p = next();
  p.position = at + Vec3(random() - 0.5f, random() * 0.5f, random() - 0.5f) * (heavy ? 1.5f : 0.6f);
  p.velocity = Vec3((random() - 0.5f) * 0.6f, (heavy ? 2.6f : 1.4f) + random(), (random() - 0.5f) * 0.6f);
  const float grey = heavy ? 0.18f + random() * 0.1f : 0.3f + random() * 0.15f;
  p.color = Color(grey, grey, grey * 1.02f, heavy ? 0.7f : 0.55f);
  p.size = heavy ? 1.4f + random() : 0.7f + random() * 0.4f;
  p.growth = heavy ? 1.6f : 0.9f;
  p.age = 0.0f;
  p.life = heavy ? 2.5f + random() * 1.5f : 1.8f + random();
}

void Particles::step(float dt) {
  if (dt <= 0.0f) return;
  for (Puff& p : pool_) {
    if (p.age >= p.life) continue;
    p.age += dt;
    p.position += p.velocity * dt;
    // The cap stops a puff on a long step instead of reversing it.
    p.velocity *= 1.0f - std::min(1.6f * dt, 1.0f);  // the air slows them
    p.velocity.y += 0.25f * dt;                      // warm dust and smoke rise a little
    p.size += p.growth * dt;
  }
}

std::size_t Particles::drawn(std::array<Drawn, kPool>& out) const {
  std::size_t n = 0;
  for (const Puff& p : pool_) {
    if (p.age >= p.life) continue;
    const float t = p.age / p.life;
    // In quickly, out slowly.
    const float fade = std::min(t * 6.0f, 1.0f) * (1.0f - t);
    out[n++] = Drawn{{p.position.x, p.position.y, p.position.z, p.size * 0.5f},
                     {p.color.x, p.color.y, p.color.z, p.color.w * fade}};
  }
  return n;
}

std::size_t Particles::live() const {
  return static_cast<std::size_t>(
      std::count_if(pool_.begin(), pool_.end(), [](const Puff& p) { return p.age < p.life; }));
}

}  // namespace convoy
