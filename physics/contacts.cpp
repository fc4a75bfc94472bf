#include "physics/contacts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "physics/overlap.h"
#include "scene/object.h"
#include "scene/parts.h"

namespace convoy {

namespace {

uint64_t pair_key(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(a) << 32) | b;
}

const GameObject* body_of(const GameObject& o) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (p->find<RigidBody>()) return p;
  return nullptr;
}

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void ContactWorld::add(Collider& c) {
  c.uid_ = next_uid_++;
  c.world_index_ = static_cast<uint32_t>(colliders_.size());
  colliders_.push_back(&c);
  proxies_.push_back(Proxy{});
  proxies_.back().body_epoch = 0;  // not looked up yet
  order_.push_back(Keyed{~0ull, c.world_index_});
  ++live_;
}

void ContactWorld::remove(Collider& c) {
  if (c.world_index_ < colliders_.size() && colliders_[c.world_index_] == &c) {
    colliders_[c.world_index_] = nullptr;
    --live_;
    dirty_ = true;
  }
}

void ContactWorld::compact() {
  std::size_t w = 0;
  for (std::size_t r = 0; r < colliders_.size(); ++r) {
    if (!colliders_[r]) continue;
    colliders_[w] = colliders_[r];
    proxies_[w] = proxies_[r];
    colliders_[w]->world_index_ = static_cast<uint32_t>(w);
    ++w;
  }
  colliders_.resize(w);
  proxies_.resize(w);
  order_.resize(w);
  for (std::size_t i = 0; i < w; ++i) order_[i] = Keyed{~0ull, static_cast<uint32_t>(i)};
  dirty_ = false;
}

void ContactWorld::fill(std::size_t i) {
  const Collider& c = *colliders_[i];
  const GameObject& o = c.game_object();
  Proxy& p = proxies_[i];
  p.object = &o;
  p.uid = c.uid();
  // Inactive colliders sort into a strip of their own and are never swept, so their bounds stay unread.
  p.active = c.enabled && o.shown() && !o.destroy_pending();
  if (!p.active) return;
  Vec3 pos;
  Quat r;
  o.world_pose(pos, r);
  p.center = pos + r * c.center;
  p.sphere = c.shape == Collider::Shape::kSphere;
  if (p.sphere) {
    p.aligned = false;
    p.radius = std::abs(c.radius);
    p.lo = p.center - Vec3(p.radius);
    p.hi = p.center + Vec3(p.radius);
  } else {
    const glm::mat3 m = glm::mat3_cast(r);
    p.half = glm::abs(c.size) * 0.5f;
    constexpr float kSquare = 1.0f - 1e-6f;
    p.aligned = std::abs(m[0].x) >= kSquare && std::abs(m[1].y) >= kSquare && std::abs(m[2].z) >= kSquare;
    Vec3 extent(0.0f);
    for (int a = 0; a < 3; ++a) {
      p.axis[a] = m[a];
      extent += glm::abs(m[a]) * p.half[a];
    }
    p.lo = p.center - extent;
    p.hi = p.center + extent;
  }
  if (!finite(p.lo) || !finite(p.hi)) {
    p.active = false;  // a placement gone to infinity or NaN overlaps nothing rather than everything
    return;
  }
  // Which object carries the rigid body changes only when the tree or a body does.
  if (p.body_epoch != structure_epoch_) {
    p.body = body_of(o);
    p.body_epoch = structure_epoch_;
  }
}

bool ContactWorld::narrow(const Proxy& p, const Proxy& q) const {
  auto shape = [](const Proxy& x) {
    return ShapeInWorld{x.center, {x.axis[0], x.axis[1], x.axis[2]}, x.half, x.radius, x.sphere, true};
  };
  return overlaps(shape(p), shape(q));
}

namespace {
constexpr int32_t kLarge = INT32_MAX - 1;  // wider than a strip: tested against every other collider
constexpr int32_t kInactive = INT32_MAX;
}  // namespace

void ContactWorld::PairSet::rebuild(const std::vector<uint64_t>& keys) {
  std::size_t cap = 16;
  while (cap < keys.size() * 2) cap <<= 1;
  if (slots_.size() != cap)
    slots_.assign(cap, 0);
  else
    std::fill(slots_.begin(), slots_.end(), 0);
  mask_ = cap - 1;
  for (uint64_t k : keys) {
    uint64_t h = (k * 0x9E3779B97F4A7C15ull) >> 17;
    while (slots_[h & mask_] != 0 && slots_[h & mask_] != k) ++h;
    slots_[h & mask_] = k;
  }
}

bool ContactWorld::PairSet::contains(uint64_t k) const {
  if (slots_.empty()) return false;
  uint64_t h = (k * 0x9E3779B97F4A7C15ull) >> 17;
  while (true) {
    const uint64_t v = slots_[h & mask_];
    if (v == k) return true;
    if (v == 0) return false;
    ++h;
  }
}

void ContactWorld::consider(const Bounds& bp, const Bounds& bq) {
  // Colliders of one object, or of one rigid body, never touch each other; one side needs a body.
  if (bp.body == bq.body || bp.object == bq.object) return;
  if (!(bp.aligned && bq.aligned) && !narrow(proxies_[bp.index], proxies_[bq.index])) return;
  const uint64_t key = pair_key(bp.uid, bq.uid);
  current_.push_back(key);
  if (previous_.contains(key)) return;
  Collider* a = colliders_[bp.index];
  Collider* b = colliders_[bq.index];
  if (a->uid() > b->uid()) std::swap(a, b);
  fresh_.push_back({key, ContactPair{a, b, a->trigger || b->trigger}});
}

namespace {
bool overlap_yz(const ContactWorld::Bounds& p, const ContactWorld::Bounds& q) {
  return !(q.lo_y > p.hi_y || q.hi_y < p.lo_y || q.lo_z > p.hi_z || q.hi_z < p.lo_z);
}
}  // namespace

void ContactWorld::sweep_strip(std::size_t a, std::size_t b) {
  for (std::size_t oi = a; oi < b; ++oi) {
    const Bounds& p = sorted_[oi];
    for (std::size_t oj = oi + 1; oj < b; ++oj) {
      const Bounds& q = sorted_[oj];
      if (q.lo_x > p.hi_x) break;
      if (overlap_yz(p, q)) consider(p, q);
    }
  }
}

void ContactWorld::sweep_across(std::size_t a, std::size_t b, std::size_t c, std::size_t d) {
  // Both ranges are sorted by lo.x. Each pair is found once: from the side whose lo.x is smaller (ties
  // go to the first range).
  std::size_t start = c;
  for (std::size_t oi = a; oi < b; ++oi) {
    const Bounds& p = sorted_[oi];
    while (start < d && sorted_[start].lo_x < p.lo_x) ++start;
    for (std::size_t oj = start; oj < d && sorted_[oj].lo_x <= p.hi_x; ++oj)
      if (overlap_yz(p, sorted_[oj])) consider(p, sorted_[oj]);
  }
  start = a;
  for (std::size_t oj = c; oj < d; ++oj) {
    const Bounds& q = sorted_[oj];
    while (start < b && sorted_[start].lo_x <= q.lo_x) ++start;
    for (std::size_t oi = start; oi < b && sorted_[oi].lo_x <= q.hi_x; ++oi)
      if (overlap_yz(sorted_[oi], q)) consider(sorted_[oi], q);
  }
}

namespace {
// (strip, lo.x) as one integer that sorts the same way.
uint64_t sort_key(int32_t strip, float lo_x) {
  uint32_t bits;
  std::memcpy(&bits, &lo_x, sizeof bits);
  bits = (bits >> 31) ? ~bits : (bits | 0x80000000u);
  return (static_cast<uint64_t>(static_cast<uint32_t>(strip) ^ 0x80000000u) << 32) | bits;
}
}  // namespace

void ContactWorld::sort_order() {
  // Each entry carries its key, so sorting compares neighbours in one dense array.
  for (Keyed& e : order_) {
    const Proxy& p = proxies_[e.index];
    e.key = p.active ? sort_key(strip_[e.index], p.lo.x) : ~0ull;  // inactive ones last, bounds unread
  }
  const std::size_t n = order_.size();
  // Insertion sort keeps last frame's order and costs O(n) when little moved; fall back to a full sort
  // when it would do too much shifting.
  std::size_t shifts = 0;
  const std::size_t budget = 16 * n + 64;
  for (std::size_t i = 1; i < n; ++i) {
    const Keyed v = order_[i];
    std::size_t j = i;
    while (j > 0 && v.key < order_[j - 1].key) {
      order_[j] = order_[j - 1];
      --j;
      if (++shifts > budget) break;
    }
    order_[j] = v;
    if (shifts > budget) {
      std::sort(order_.begin(), order_.end(), [](const Keyed& x, const Keyed& y) { return x.key < y.key; });
      return;
    }
  }
}

const std::vector<ContactPair>& ContactWorld::update() {
  if (dirty_) compact();
  const std::size_t n = colliders_.size();
  strip_.resize(n);
  double extent = 0.0;
  std::size_t active = 0;
  for (std::size_t i = 0; i < n; ++i) {
    fill(i);
    if (proxies_[i].active) {
      extent += proxies_[i].hi.z - proxies_[i].lo.z;
      ++active;
    }
  }
  // Strips twice as wide as the average collider; the width changes only when that drifts far, so
  // colliders keep their strips (and the sort its order) from frame to frame.
  if (active > 0) {
    const float want = std::max(static_cast<float>(2.0 * extent / static_cast<double>(active)), 1e-3f);
    if (!(strip_width_ > 0.0f) || want > 2.0f * strip_width_ || want < 0.5f * strip_width_)
      strip_width_ = want;
  }
  for (std::size_t i = 0; i < n; ++i) {
    const Proxy& p = proxies_[i];
    if (!p.active) {
      strip_[i] = kInactive;
    } else if (p.hi.z - p.lo.z > strip_width_) {
      strip_[i] = kLarge;
    } else {
      const double s = std::floor(static_cast<double>(p.center.z) / strip_width_);
      strip_[i] = static_cast<int32_t>(std::clamp(s, -2147483000.0, 2147483000.0));
    }
  }
  sort_order();
  // The sweeps read bounds in sorted order from one dense array.
  sorted_.resize(n);
  for (std::size_t o = 0; o < n; ++o) {
    const uint32_t i = order_[o].index;
    const Proxy& p = proxies_[i];
    sorted_[o] =
        Bounds{p.lo.x, p.hi.x, p.lo.y, p.hi.y, p.lo.z, p.hi.z, i, p.uid, p.object, p.body, p.aligned};
  }

  current_.clear();
  fresh_.clear();
  // Two colliders no wider than a strip that overlap have centres less than a strip apart, so they
  // lie in the same strip or in neighbouring ones.
  std::size_t end = 0;
  while (end < n && strip_[order_[end].index] < kLarge) ++end;
  for (std::size_t a = 0; a < end;) {
    const int32_t s = strip_[order_[a].index];
    std::size_t b = a;
    while (b < end && strip_[order_[b].index] == s) ++b;
    sweep_strip(a, b);
    if (b < end && strip_[order_[b].index] == s + 1) {
      std::size_t d = b;
      while (d < end && strip_[order_[d].index] == s + 1) ++d;
      sweep_across(a, b, b, d);
    }
    a = b;
  }
  std::size_t large_end = end;
  while (large_end < n && strip_[order_[large_end].index] == kLarge) ++large_end;
  for (std::size_t l = end; l < large_end; ++l) {
    const Bounds& p = sorted_[l];
    auto test = [&](const Bounds& q) {
      if (!(q.lo_x > p.hi_x || q.hi_x < p.lo_x) && overlap_yz(p, q)) consider(p, q);
    };
    for (std::size_t o = 0; o < end; ++o) test(sorted_[o]);
    for (std::size_t o = l + 1; o < large_end; ++o) test(sorted_[o]);
  }

  std::sort(fresh_.begin(), fresh_.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  enters_.clear();
  for (const auto& f : fresh_) enters_.push_back(f.second);
  previous_.rebuild(current_);
  return enters_;
}

}  // namespace convoy
