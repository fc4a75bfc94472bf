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
  hot_.push_back(Hot{});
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
  // Runs name partners by uid, so they survive the move; a gone partner's uid is simply never found.
  std::size_t w = 0;
  for (std::size_t r = 0; r < colliders_.size(); ++r) {
    if (!colliders_[r]) continue;
    colliders_[w] = colliders_[r];
    hot_[w] = hot_[r];
    proxies_[w] = proxies_[r];
    colliders_[w]->world_index_ = static_cast<uint32_t>(w);
    ++w;
  }
  colliders_.resize(w);
  hot_.resize(w);
  proxies_.resize(w);
  order_.resize(w);
  for (std::size_t i = 0; i < w; ++i) order_[i] = Keyed{~0ull, static_cast<uint32_t>(i)};
  dirty_ = false;
}

void ContactWorld::fill(std::size_t i) {
  const Collider& c = *colliders_[i];
  const GameObject& o = c.game_object();
  Hot& h = hot_[i];
  Proxy& p = proxies_[i];
  h.object = &o;
  h.uid = c.uid();
  // Inactive colliders sort into a strip of their own and are never swept, so their bounds stay unread.
  h.active = c.enabled && o.shown() && !o.destroy_pending();
  if (!h.active) {
    p.valid = false;
    return;
  }
  Vec3 pos;
  Quat r;
  o.world_pose(pos, r);
  const auto shape = static_cast<uint8_t>(c.shape);
  // Comparing what the shape is made from costs less than making it, and an unchanged shape keeps its
  // exact tests with other unchanged shapes.
  if (p.valid && p.body_epoch == structure_epoch_ && p.from_position == pos && p.from_rotation == r &&
      p.from_center == c.center && p.from_size == c.size && p.from_radius == c.radius &&
      p.from_shape == shape) {
    h.moved = false;
    return;
  }
  h.moved = true;
  // A move without a turn or a resize keeps the axes and the extent: only the centre shifts.
  if (p.valid && p.body_epoch == structure_epoch_ && p.from_rotation == r && p.from_center == c.center &&
      p.from_size == c.size && p.from_radius == c.radius && p.from_shape == shape) {
    p.from_position = pos;
    p.center = pos + r * c.center;
    h.lo = p.center - p.extent;
    h.hi = p.center + p.extent;
    if (!finite(h.lo) || !finite(h.hi)) {
      h.active = false;
      p.valid = false;
    }
    return;
  }
  p.valid = true;
  p.from_position = pos;
  p.from_rotation = r;
  p.from_center = c.center;
  p.from_size = c.size;
  p.from_radius = c.radius;
  p.from_shape = shape;
  p.center = pos + r * c.center;
  p.sphere = c.shape == Collider::Shape::kSphere;
  if (p.sphere) {
    h.aligned = false;
    p.radius = std::abs(c.radius);
    p.extent = Vec3(p.radius);
  } else {
    const glm::mat3 m = glm::mat3_cast(r);
    p.half = glm::abs(c.size) * 0.5f;
    constexpr float kSquare = 1.0f - 1e-6f;
    h.aligned = std::abs(m[0].x) >= kSquare && std::abs(m[1].y) >= kSquare && std::abs(m[2].z) >= kSquare;
    p.extent = Vec3(0.0f);
    for (int a = 0; a < 3; ++a) {
      p.axis[a] = m[a];
      p.extent += glm::abs(m[a]) * p.half[a];
    }
  }
  h.lo = p.center - p.extent;
  h.hi = p.center + p.extent;
  if (!finite(h.lo) || !finite(h.hi)) {
    h.active = false;  // a placement gone to infinity or NaN overlaps nothing rather than everything
    p.valid = false;
    return;
  }
  // Which object carries the rigid body changes only when the tree or a body does.
  if (p.body_epoch != structure_epoch_) {
    h.body = body_of(o);
    p.body_epoch = structure_epoch_;
  }
}

bool ContactWorld::narrow(const Proxy& p, const Proxy& q) {
  auto shape = [](const Proxy& x) {
    return ShapeInWorld{x.center, {x.axis[0], x.axis[1], x.axis[2]}, x.half, x.radius, x.sphere, true};
  };
  return overlaps(shape(p), shape(q));
}

namespace {

constexpr int32_t kLarge = INT32_MAX - 1;  // wider than a strip: tested against every other collider
constexpr int32_t kInactive = INT32_MAX;

// (strip, lo.x) as one integer that sorts the same way.
uint64_t sort_key(int32_t strip, float lo_x) {
  uint32_t bits;
  std::memcpy(&bits, &lo_x, sizeof bits);
  bits = (bits >> 31) ? ~bits : (bits | 0x80000000u);
  return (static_cast<uint64_t>(static_cast<uint32_t>(strip) ^ 0x80000000u) << 32) | bits;
}

uint64_t pair_key(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(a) << 32) | b;
}

}  // namespace

void ContactWorld::assign_strips() {
  const std::size_t n = colliders_.size();
  double extent = 0.0;
  std::size_t active = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (hot_[i].active) {
      extent += hot_[i].hi.z - hot_[i].lo.z;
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
  strip_.resize(n);
  key_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Hot& p = hot_[i];
    if (!p.active) {
      strip_[i] = kInactive;
    } else if (p.hi.z - p.lo.z > strip_width_) {
      strip_[i] = kLarge;
    } else {
      const double s = std::floor(static_cast<double>(0.5f * (p.lo.z + p.hi.z)) / strip_width_);
      strip_[i] = static_cast<int32_t>(std::clamp(s, -2147483000.0, 2147483000.0));
    }
    key_[i] = p.active ? sort_key(strip_[i], p.lo.x) : ~0ull;  // inactive ones last, bounds unread
  }
}

void ContactWorld::sort_order() {
  for (Keyed& e : order_) e.key = key_[e.index];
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

void ContactWorld::gather() {
  const std::size_t n = order_.size();
  sorted_strip_.resize(n);
  span_x_.resize(n);
  span_yz_.resize(n);
  meta_.resize(n);
  for (std::size_t o = 0; o < n; ++o) {
    const uint32_t i = order_[o].index;
    const Hot& p = hot_[i];
    sorted_strip_[o] = strip_[i];
    span_x_[o] = SpanX{p.lo.x, p.hi.x};
    span_yz_[o] = SpanYZ{p.lo.y, p.lo.z, p.hi.y, p.hi.z};
    meta_[o] = Meta{i, p.uid, p.object, p.body, p.run, p.aligned, p.moved};
  }
}

bool ContactWorld::was_touching(const Meta& p, const Meta& q) const {
  // Either side may have found the pair last time; runs are short (the neighbours a collider touches).
  for (uint32_t k = p.run.first, e = p.run.first + p.run.count; k < e; ++k)
    if (pairs_[k] == q.uid) return true;
  for (uint32_t k = q.run.first, e = q.run.first + q.run.count; k < e; ++k)
    if (pairs_[k] == p.uid) return true;
  return false;
}

// Sweep positions p (the finder) and q, whose bounds overlap.
void ContactWorld::test_pair(std::size_t p, std::size_t q) {
  const Meta& mp = meta_[p];
  const Meta& mq = meta_[q];
  // Colliders of one object, or of one rigid body, never touch each other; one side needs a body.
  if (mp.body == mq.body || mp.object == mq.object) return;
  bool touching;
  int was = -1;  // not looked up yet
  if (mp.aligned && mq.aligned) {
    touching = true;  // two axis-aligned boxes whose bounds overlap
  } else if (!mp.moved && !mq.moved) {
    was = was_touching(mp, mq);
    touching = was;
  } else {
    touching = narrow(proxies_[mp.index], proxies_[mq.index]);
  }
  if (!touching) return;
  next_pairs_.push_back(mq.uid);
  if (was < 0) was = was_touching(mp, mq);
  if (was) return;
  Collider* a = colliders_[mp.index];
  Collider* b = colliders_[mq.index];
  if (a->uid() > b->uid()) std::swap(a, b);
  fresh_.push_back({pair_key(mp.uid, mq.uid), ContactPair{a, b, a->trigger || b->trigger}});
}

namespace {

bool overlap_yz(const ContactWorld::SpanYZ& p, const ContactWorld::SpanYZ& q) {
  // Non-short-circuit, so that the test compiles without branches.
  return (q.lo_y <= p.hi_y) & (p.lo_y <= q.hi_y) & (q.lo_z <= p.hi_z) & (p.lo_z <= q.hi_z);
}

}  // namespace

void ContactWorld::sweep() {
  const std::size_t n = order_.size();
  // Candidates go into a small buffer without a branch on the test (about half pass, which a branch
  // would mispredict), then the ones that passed are tested as pairs.
  constexpr std::size_t kBatch = 64;
  uint32_t batch[kBatch];
  std::size_t batched = 0;
  std::size_t finder = 0;
  auto flush = [&] {
    for (std::size_t k = 0; k < batched; ++k) test_pair(finder, batch[k]);
    batched = 0;
  };
  auto candidate = [&](std::size_t p, std::size_t q, bool also) {
    batch[batched] = static_cast<uint32_t>(q);
    batched += static_cast<std::size_t>(overlap_yz(span_yz_[p], span_yz_[q]) & also);
    if (batched == kBatch) flush();
  };
  std::size_t end = 0;
  while (end < n && sorted_strip_[end] < kLarge) ++end;
  // Each pair is found by the earlier of its two in sweep order: within a strip by the smaller lo.x, and
  // across neighbouring strips by the one in the lower strip. Two colliders no wider than a strip that
  // overlap have centres less than a strip apart, so they lie in the same strip or in neighbouring ones.
  std::size_t next_begin = 0, next_end = 0;
  for (std::size_t a = 0; a < end;) {
    const int32_t s = sorted_strip_[a];
    std::size_t b = a;
    while (b < end && sorted_strip_[b] == s) ++b;
    // The next strip, if it is the neighbour, and its widest collider along x.
    next_begin = next_end = b;
    float widest = 0.0f;
    if (b < end && sorted_strip_[b] == s + 1) {
      while (next_end < end && sorted_strip_[next_end] == s + 1) {
        widest = std::max(widest, span_x_[next_end].hi - span_x_[next_end].lo);
        ++next_end;
      }
    }
    std::size_t cursor = next_begin;
    for (std::size_t p = a; p < b; ++p) {
      const SpanX px = span_x_[p];
      const Run run{static_cast<uint32_t>(next_pairs_.size()), 0};
      finder = p;
      for (std::size_t q = p + 1; q < b && span_x_[q].lo <= px.hi; ++q) candidate(p, q, true);
      // Neighbours in the next strip start at most `widest` before p, sorted by lo.x; the margin covers
      // the rounding of the subtraction.
      const float from = px.lo - widest - 4e-6f * std::max(std::abs(px.lo), widest);
      while (cursor < next_end && span_x_[cursor].lo < from) ++cursor;
      for (std::size_t q = cursor; q < next_end && span_x_[q].lo <= px.hi; ++q)
        candidate(p, q, span_x_[q].hi >= px.lo);
      flush();
      next_runs_[meta_[p].index] = Run{run.first, static_cast<uint32_t>(next_pairs_.size()) - run.first};
    }
    a = b;
  }
  std::size_t large_end = end;
  while (large_end < n && sorted_strip_[large_end] == kLarge) ++large_end;
  for (std::size_t l = end; l < large_end; ++l) {
    const SpanX px = span_x_[l];
    const auto first = static_cast<uint32_t>(next_pairs_.size());
    finder = l;
    auto test = [&](std::size_t q) { candidate(l, q, span_x_[q].lo <= px.hi && span_x_[q].hi >= px.lo); };
    for (std::size_t o = 0; o < end; ++o) test(o);
    for (std::size_t o = l + 1; o < large_end; ++o) test(o);
    flush();
    next_runs_[meta_[l].index] = Run{first, static_cast<uint32_t>(next_pairs_.size()) - first};
  }
}

const std::vector<ContactPair>& ContactWorld::update() {
  if (dirty_) compact();
  const std::size_t n = colliders_.size();
  for (std::size_t i = 0; i < n; ++i) fill(i);
  assign_strips();
  sort_order();
  gather();
  next_pairs_.clear();
  next_runs_.assign(n, Run{});
  fresh_.clear();
  sweep();
  for (std::size_t i = 0; i < n; ++i) hot_[i].run = next_runs_[i];
  pairs_.swap(next_pairs_);
  std::sort(fresh_.begin(), fresh_.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  enters_.clear();
  for (const auto& f : fresh_) enters_.push_back(f.second);
  return enters_;
}

std::vector<std::pair<uint32_t, uint32_t>> ContactWorld::touching() const {
  std::vector<std::pair<uint32_t, uint32_t>> out;
  for (const Hot& p : hot_)
    for (uint32_t k = p.run.first; k < p.run.first + p.run.count; ++k)
      out.emplace_back(std::min(p.uid, pairs_[k]), std::max(p.uid, pairs_[k]));
  return out;
}

}  // namespace convoy
