/*
 * Each update recomputes the bounds of every collider, sorts them by lower x, sweeps that order
 * for candidates and puts the survivors through the exact test. The pairs found are sorted by key
 * and compared with the last update's keys, and only the new ones are returned. Adding and
 * removing just edit the arrays between updates: a removed collider leaves a null slot, which has
 * to be closed up before anything reads the colliders again.
 */
#include "platform/contacts.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/object.h"
#include "platform/parts.h"

namespace convoy {

namespace {

// The smaller uid fills the high half, so both argument orders give one key and keys sort by the
// earlier collider first: 7 and 3 give (3 << 32) | 7.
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

// The uid stays with the collider and orders the pairs, while the world index changes whenever the
// arrays are compacted.
void ContactWorld::add(Collider& c) {
  c.uid_ = next_uid_++;
  c.world_index_ = static_cast<uint32_t>(colliders_.size());
  colliders_.push_back(&c);
  proxies_.push_back(Proxy{});
  order_.push_back(c.world_index_);
  ++live_;
}

void ContactWorld::remove(Collider& c) {
  // The slot must still hold this very collider, so a second removal finds null there and does
  // nothing.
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
    colliders_[w]->world_index_ = static_cast<uint32_t>(w);
    ++w;
  }
  colliders_.resize(w);
  proxies_.resize(w);
  order_.resize(w);
  // The old order holds indices from before the move, so it restarts in creation order and the
  // next update sorts it afresh. The proxies need no moving, as each is filled again before it is
  // read.
  for (std::size_t i = 0; i < w; ++i) order_[i] = static_cast<uint32_t>(i);
  dirty_ = false;
}

void ContactWorld::fill(std::size_t i) {
  const Collider& c = *colliders_[i];
  const GameObject& o = c.game_object();
  Proxy& p = proxies_[i];
  p.active = c.enabled && o.shown() && !o.destroy_pending();
  if (!p.active) {
    p.lo = Vec3(std::numeric_limits<float>::infinity());
    p.hi = p.lo;
    return;
  }
  const Quat r = o.rotation();
  p.center = o.position() + r * c.center;
  p.sphere = c.shape == Collider::Shape::kSphere;
  if (p.sphere) {
    p.radius = std::abs(c.radius);
    p.lo = p.center - Vec3(p.radius);
    p.hi = p.center + Vec3(p.radius);
  } else {
    const glm::mat3 m = glm::mat3_cast(r);
    p.half = glm::abs(c.size) * 0.5f;
    Vec3 extent(0.0f);
    for (int a = 0; a < 3; ++a) {
      p.axis[a] = m[a];
      // Summing each axis's absolute reach gives the tightest world bounds: a box with half
      // extents of 1 turned 45 degrees about y reaches about 1.41 along x and z.
      extent += glm::abs(m[a]) * p.half[a];
    }
    p.lo = p.center - extent;
    p.hi = p.center + extent;
  }
  // This has to happen before sorting too, since a NaN lower bound would break the ordering that
  // std::sort relies on.
  if (!finite(p.lo) || !finite(p.hi)) {
    // A placement that went to infinity or NaN overlaps nothing rather than everything.
    p.active = false;
    p.lo = Vec3(std::numeric_limits<float>::infinity());
    p.hi = p.lo;
    return;
  }
  p.body = body_of(o);
}

// Both proxies must be active: an inactive one may still hold the shape of an earlier frame.
bool ContactWorld::narrow(const Proxy& p, const Proxy& q) const {
  if (p.sphere && q.sphere) {
    const Vec3 d = p.center - q.center;
    const float r = p.radius + q.radius;
    return glm::dot(d, d) <= r * r;
  }
  if (p.sphere != q.sphere) {
    const Proxy& s = p.sphere ? p : q;
    const Proxy& b = p.sphere ? q : p;
    const Vec3 d = s.center - b.center;
    Vec3 closest = b.center;
    for (int a = 0; a < 3; ++a) {
      const float t = std::clamp(glm::dot(d, b.axis[a]), -b.half[a], b.half[a]);
      closest += b.axis[a] * t;
    }
    const Vec3 e = s.center - closest;
    return glm::dot(e, e) <= s.radius * s.radius;
  }
  // Two oriented boxes: separating-axis test over the 15 candidate axes.
  const Vec3 t = q.center - p.center;
  float rot[3][3], absr[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      rot[i][j] = glm::dot(p.axis[i], q.axis[j]);
      absr[i][j] = std::abs(rot[i][j]) + 1e-6f;
    }
  const float tp[3] = {glm::dot(t, p.axis[0]), glm::dot(t, p.axis[1]), glm::dot(t, p.axis[2])};
  for (int i = 0; i < 3; ++i) {
    // Half of q's width as seen along p's axis i. Two aligned boxes with half extents of 1 and 2
    // are apart on that axis once their centres are more than about 3 apart.
    const float rb = q.half[0] * absr[i][0] + q.half[1] * absr[i][1] + q.half[2] * absr[i][2];
    if (std::abs(tp[i]) > p.half[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = p.half[0] * absr[0][j] + p.half[1] * absr[1][j] + p.half[2] * absr[2][j];
    if (std::abs(tp[0] * rot[0][j] + tp[1] * rot[1][j] + tp[2] * rot[2][j]) > ra + q.half[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float ra = p.half[i1] * absr[i2][j] + p.half[i2] * absr[i1][j];
      const float rb = q.half[j1] * absr[i][j2] + q.half[j2] * absr[i][j1];
      // The axis here is the cross product of p's edge i and q's edge j; the distance and both
      // radii along it come from the dot products already at hand, without building or normalising
      // it.
      if (std::abs(tp[i2] * rot[i1][j] - tp[i1] * rot[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

const std::vector<ContactPair>& ContactWorld::update() {
  if (dirty_) compact();
  const std::size_t n = colliders_.size();
  for (std::size_t i = 0; i < n; ++i) fill(i);

  // Insertion sort keeps last frame's order and costs O(n) when little moved; fall back to a full sort
  // when it would do too much shifting.
  std::size_t shifts = 0;
  // For 100 colliders this allows 1664 shifts before the full sort takes over.
  const std::size_t budget = 16 * n + 64;
  bool sorted = true;
  for (std::size_t i = 1; i < n && sorted; ++i) {
    const uint32_t v = order_[i];
    const float key = proxies_[v].lo.x;
    std::size_t j = i;
    while (j > 0 && proxies_[order_[j - 1]].lo.x > key) {
      order_[j] = order_[j - 1];
      --j;
      if (++shifts > budget) {
        sorted = false;
        break;
      }
    }
    // This also runs after giving up, putting the lifted index back so that the full sort still
    // sees each collider exactly once.
    order_[j] = v;
  }
  if (!sorted) {
    std::sort(order_.begin(), order_.end(),
              [&](uint32_t a, uint32_t b) { return proxies_[a].lo.x < proxies_[b].lo.x; });
  }

  found_.clear();
  for (std::size_t oi = 0; oi < n; ++oi) {
    const uint32_t i = order_[oi];
    const Proxy& p = proxies_[i];
    if (!p.active) break;  // inactive ones sort to the end (lo.x is +inf)
    for (std::size_t oj = oi + 1; oj < n; ++oj) {
      const uint32_t j = order_[oj];
      const Proxy& q = proxies_[j];
      // Later candidates begin no earlier along x, so the first one past p's upper bound ends the
      // scan. With an upper bound of 5, a candidate starting at 5 is still tested.
      if (q.lo.x > p.hi.x) break;
      if (!q.active) break;
      if (q.lo.y > p.hi.y || q.hi.y < p.lo.y || q.lo.z > p.hi.z || q.hi.z < p.lo.z) continue;
      if (!p.body && !q.body) continue;
      // Colliders of one object, or of one rigid body, never touch each other.
      if (p.body == q.body) continue;
      if (&colliders_[i]->game_object() == &colliders_[j]->game_object()) continue;
      if (!narrow(p, q)) continue;
      Collider* a = colliders_[i];
      Collider* b = colliders_[j];
      if (a->uid() > b->uid()) std::swap(a, b);
      found_.push_back({pair_key(a->uid(), b->uid()), ContactPair{a, b, a->trigger || b->trigger}});
    }
  }
  // The merge below needs ascending keys, and the sort also makes the result independent of the
  // sweep order.
  std::sort(found_.begin(), found_.end(), [](const auto& x, const auto& y) { return x.first < y.first; });

  current_.clear();
  enters_.clear();
  // Both key lists ascend, so k never moves back. With 3 and 8 from the last update and 3, 5 and 8
  // now, only 5 is an enter.
  std::size_t k = 0;
  for (const auto& [key, pair] : found_) {
    current_.push_back(key);
    while (k < previous_.size() && previous_[k] < key) ++k;
    if (k == previous_.size() || previous_[k] != key) enters_.push_back(pair);
  }
  // This frame's keys become the next comparison's baseline, so a pair that parts and meets again
  // later is reported again. The returned list is overwritten by the next update.
  std::swap(current_, previous_);
  return enters_;
}

}  // namespace convoy
