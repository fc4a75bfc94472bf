#include "physics/contacts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/reserve.h"
#include "physics/lanes.h"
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
  boxes_.push_back(Box{});
  flags_.push_back(0);
  span_.push_back(Span{});
  poses_.push_back(Pose{});
  poses_.back().valid = false;
  poses_.back().body_epoch = 0;  // not looked up yet
  shapes_.push_back(Shape{});
  order_.push_back(Keyed{~0ull, c.world_index_, c.uid_, Run{}});
  ++live_;
}

void ContactWorld::reserve(std::size_t more) {
  reserve_more(colliders_, more);
  reserve_more(boxes_, more);
  reserve_more(flags_, more);
  reserve_more(span_, more);
  reserve_more(poses_, more);
  reserve_more(shapes_, more);
  reserve_more(order_, more);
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
  moved_to_.resize(colliders_.size());
  for (std::size_t r = 0; r < colliders_.size(); ++r) {
    moved_to_[r] = static_cast<uint32_t>(w);
    if (!colliders_[r]) {
      moved_to_[r] = ~0u;
      continue;
    }
    colliders_[w] = colliders_[r];
    boxes_[w] = boxes_[r];
    flags_[w] = flags_[r];
    span_[w] = span_[r];
    poses_[w] = poses_[r];
    shapes_[w] = shapes_[r];
    colliders_[w]->world_index_ = static_cast<uint32_t>(w);
    ++w;
  }
  colliders_.resize(w);
  boxes_.resize(w);
  flags_.resize(w);
  span_.resize(w);
  poses_.resize(w);
  shapes_.resize(w);
  // The order keeps its entries (and their runs), so the next sort has as little to do as ever.
  std::erase_if(order_, [&](const Keyed& e) { return moved_to_[e.index] == ~0u; });
  for (Keyed& e : order_) e.index = moved_to_[e.index];
  dirty_ = false;
}

void ContactWorld::fill(std::size_t i) {
  const Collider& c = *colliders_[i];
  const GameObject& o = c.game_object();
  Box& box = boxes_[i];
  Pose& p = poses_[i];
  // The shape's kind stays as it was made, so that an unchanged shape need not write it again.
  const auto kind = static_cast<uint8_t>(flags_[i] & (kAligned | kSphere));
  // Inactive colliders sort into a strip of their own and are never swept, so their bounds stay unread.
  if (!(c.enabled && o.shown() && !o.destroy_pending())) {
    flags_[i] = kind;
    p.valid = false;
    return;
  }
  // A root object's pose is its own, read in place: through world_pose's out-parameters each frame
  // waited on their stores being read back whole.
  Vec3 pos = o.local_position();
  Quat r = o.local_rotation();
  if (o.parent()) o.world_pose(pos, r);
  const auto shape = static_cast<uint8_t>(c.shape);
  const auto epoch = static_cast<uint32_t>(structure_epoch_);
  // Comparing what the shape is made from costs less than making it, and an unchanged shape keeps its
  // exact tests with other unchanged shapes. A move without a turn or a resize keeps the axes and the
  // extent: only the centre shifts.
  const bool same_shape = p.valid && p.body_epoch == epoch && p.from_rotation == r &&
                          p.from_center == c.center && p.from_size == c.size && p.from_radius == c.radius &&
                          p.from_shape == shape;
  if (same_shape) {
    if (p.from_position == pos) {
      flags_[i] = static_cast<uint8_t>(kind | kActive);
      return;
    }
    // Field by field: copied as vectors, the compiler assembled them on the stack from single floats and
    // read them back as pairs, which stalls on each store (most of this path's time, measured). The
    // turned offset is the one the shape was made with: turning it again each move was a third of the
    // fill's instructions.
    const Span& span = span_[i];
    const Vec3 center = pos + span.offset, extent = span.extent;
    Vec3 lo, hi;
    for (int a = 0; a < 3; ++a) {
      lo[a] = center[a] - extent[a];
      hi[a] = center[a] + extent[a];
      box.lo[a] = lo[a];
      box.hi[a] = hi[a];
      p.from_position[a] = pos[a];
    }
    if (!(kind & kAligned)) shapes_[i].center = center;
    if (!finite(lo) || !finite(hi)) {
      flags_[i] = kind;
      p.valid = false;
      return;
    }
    flags_[i] = static_cast<uint8_t>(kind | kActive | kMoved);
    return;
  }
  p.valid = true;
  p.from_position = pos;
  p.from_rotation = r;
  p.from_center = c.center;
  p.from_size = c.size;
  p.from_radius = c.radius;
  p.from_shape = shape;
  Shape& sh = shapes_[i];
  const Vec3 offset = r * c.center;
  const Vec3 center = pos + offset;
  sh.center = center;
  uint8_t made = kActive | kMoved;
  Vec3 extent(0.0f);
  if (c.shape == Collider::Shape::kSphere) {
    made |= kSphere;
    sh.radius = std::abs(c.radius);
    extent = Vec3(sh.radius);
  } else {
    const glm::mat3 m = glm::mat3_cast(r);
    sh.half = glm::abs(c.size) * 0.5f;
    constexpr float kSquare = 1.0f - 1e-6f;
    if (std::abs(m[0].x) >= kSquare && std::abs(m[1].y) >= kSquare && std::abs(m[2].z) >= kSquare)
      made |= kAligned;
    for (int a = 0; a < 3; ++a) {
      sh.axis[a] = m[a];
      extent += glm::abs(m[a]) * sh.half[a];
    }
  }
  span_[i] = Span{offset, extent};
  box.lo = center - extent;
  box.hi = center + extent;
  if (!finite(box.lo) || !finite(box.hi)) {
    // A placement gone to infinity or NaN overlaps nothing rather than everything.
    flags_[i] = static_cast<uint8_t>(made & (kAligned | kSphere));
    p.valid = false;
    return;
  }
  flags_[i] = made;
  // Which object carries the rigid body changes only when the tree or a body does.
  if (p.body_epoch != epoch) {
    box.body = body_of(o);
    p.body_epoch = epoch;
  }
}

bool ContactWorld::narrow(std::size_t p, std::size_t q) const {
  auto shape = [this](std::size_t o) {
    const uint32_t i = order_[at_[o]].index;
    const Shape& s = shapes_[i];
    const Pose& pose = poses_[i];
    const uint8_t f = sorted_flags_[o];
    const Vec3 center = (f & kAligned) ? pose.from_position + span_[i].offset : s.center;
    return ShapeInWorld{center, {s.axis[0], s.axis[1], s.axis[2]}, s.half, s.radius, (f & kSphere) != 0,
                        true};
  };
  return overlaps(shape(p), shape(q));
}

namespace {

constexpr int32_t kLarge = INT32_MAX - 1;  // wider than a strip: tested against every other collider
constexpr int32_t kInactive = INT32_MAX;
// The strip is read back from the key's upper half, where an inactive collider's key, ~0, reads as this.
static_assert(static_cast<int32_t>(0xFFFFFFFFu ^ 0x80000000u) == kInactive);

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

// The sort key of collider i: its strip at the current width, then lo.x.
void ContactWorld::key_of(std::size_t i) {
  const Box& p = boxes_[i];
  if (!(flags_[i] & kActive)) {
    key_[i] = ~0ull;  // inactive ones last, in a strip of their own, bounds unread
    return;
  }
  int32_t strip = kLarge;
  // A little under the width, so that two that overlap have centres far enough under a strip apart for
  // rounding not to put them two strips apart.
  if (strip_width_ > 0.0f && p.hi.z - p.lo.z <= strip_width_ * (1.0f - 1.0f / 1024.0f)) {
    // A multiply and a truncation: the division and floor() (a library call on baseline x86-64) cost
    // more than the rest of the key. Rounding may put a centre on a boundary in either strip, which is
    // as good a strip for it.
    // The floor is a truncation of the clamped value moved up by 2^31, which makes it positive: testing
    // for a negative remainder made the key's chain of dependent steps a third longer.
    const double s = static_cast<double>(0.5f * (p.lo.z + p.hi.z)) * per_strip_;
    const double up = std::min(std::max(s, -2147483000.0), 2147483000.0) + 2147483648.0;
    strip = static_cast<int32_t>(static_cast<int64_t>(up) - 2147483648);
  }
  key_[i] = sort_key(strip, p.lo.x);
}

// Each collider's bounds and sort key, at the strip width of the last update unless the colliders'
// mean depth has drifted far from it.
void ContactWorld::fill_all() {
  const std::size_t n = colliders_.size();
  key_.resize(n);
  double extent = 0.0;
  std::size_t active = 0;
  // Colliders and their objects live in the scene's memory, which the rest of the frame has mostly
  // pushed out of the caches: each is asked for ahead, the object once its collider is likely there.
  constexpr std::size_t kAhead = 8;
  for (std::size_t i = 0; i < n; ++i) {
    if (i + 2 * kAhead < n) __builtin_prefetch(colliders_[i + 2 * kAhead]);
    if (i + kAhead < n) __builtin_prefetch(&colliders_[i + kAhead]->game_object());
    fill(i);
    const Box& p = boxes_[i];
    if (flags_[i] & kActive) {
      extent += p.hi.z - p.lo.z;
      ++active;
    }
    key_of(i);
  }
  // Strips twice as wide as the average collider; the width changes only when that drifts far, so
  // colliders keep their strips (and the sort its order) from frame to frame.
  if (active > 0) {
    const float want = std::max(static_cast<float>(2.0 * extent / static_cast<double>(active)), 1e-3f);
    if (!(strip_width_ > 0.0f) || want > 2.0f * strip_width_ || want < 0.5f * strip_width_) {
      strip_width_ = want;
      per_strip_ = 1.0 / static_cast<double>(want);
      for (std::size_t i = 0; i < n; ++i) key_of(i);
    }
  }
}

void ContactWorld::sort_order() {
  const std::size_t n = order_.size();
  Keyed* const order = order_.data();
  const uint64_t* const keys = key_.data();
  // Insertion sort keeps last frame's order and costs O(n) when little moved; fall back to a full sort
  // when it would do too much shifting. Each entry takes its new key as the sort reaches it, and the
  // largest key so far stays in a register: most entries are already in place, and comparing with the
  // entry just written waited on that store.
  std::size_t shifts = 0;
  const std::size_t budget = 16 * n + 64;
  uint64_t last = 0;  // no key is smaller, so the first entry is in place
  for (std::size_t i = 0; i < n; ++i) {
    Keyed v = order[i];
    v.key = keys[v.index];
    if (v.key >= last) {
      order[i].key = last = v.key;
      continue;
    }
    std::size_t j = i;
    while (j > 0 && v.key < order[j - 1].key) {
      order[j] = order[j - 1];
      --j;
      if (++shifts > budget) break;
    }
    order[j] = v;  // the entry now at i is the one with the largest key, `last`
    if (shifts > budget) {
      for (std::size_t k = i + 1; k < n; ++k) order[k].key = keys[order[k].index];
      std::sort(order_.begin(), order_.end(), [](const Keyed& x, const Keyed& y) { return x.key < y.key; });
      return;
    }
  }
}

namespace {

using lanes::kLanes;
constexpr float kSentinel = std::numeric_limits<float>::infinity();

}  // namespace

// The slot arrays only grow, so that a frame allocates nothing once the scene has settled.
void ContactWorld::grow_slots(std::size_t need) {
  if (need <= lo_x_.size()) return;
  need = std::max(need, 2 * lo_x_.size());
  for (auto* v : {&lo_x_, &hi_x_, &lo_y_, &hi_y_, &lo_z_, &hi_z_}) v->resize(need, 0.0f);
  for (auto* v : {&up_, &down_, &at_, &uid_}) v->resize(need, 0);
  body_.resize(need);
  sorted_flags_.resize(need);
  old_run_.resize(need);
}

void ContactWorld::gather() {
  const std::size_t n = order_.size();
  // Room for every collider, the sentinels before the first strip and after the last, and the spare
  // slot link_strips writes to; each further strip asks for its own sentinels.
  grow_slots(n + 3 * kLanes);
  strips_.clear();
  std::size_t slot = 0;
  auto sentinels = [&] {
    for (std::size_t k = 0; k < kLanes; ++k) lo_x_[slot++] = kSentinel;
  };
  // The boxes lie in creation order and are read here in sweep order, each a random read: they are
  // asked for well ahead rather than one after another.
  constexpr std::size_t kAhead = 16;
  // The destinations in locals, set again whenever the slots grow: through the members, every byte
  // stored to the flags (which may alias anything) made the compiler load each array's address again.
  struct Out {
    float *lo_x, *hi_x, *lo_y, *hi_y, *lo_z, *hi_z;
    const GameObject** body;
    uint8_t* flags;
    uint32_t *uid, *at;
    Run* old_run;
  } out{};
  auto aim = [&] {
    out = {lo_x_.data(), hi_x_.data(),         lo_y_.data(), hi_y_.data(), lo_z_.data(),   hi_z_.data(),
           body_.data(), sorted_flags_.data(), uid_.data(),  at_.data(),   old_run_.data()};
  };
  aim();
  Keyed* const order = order_.data();
  const Box* const boxes = boxes_.data();
  const uint8_t* const flags = flags_.data();
  auto put = [&](std::size_t o) {
    if (o + kAhead < n) __builtin_prefetch(&boxes[order[o + kAhead].index]);
    Keyed& e = order[o];
    const Box& b = boxes[e.index];
    out.lo_x[slot] = b.lo.x;
    out.hi_x[slot] = b.hi.x;
    out.lo_y[slot] = b.lo.y;
    out.hi_y[slot] = b.hi.y;
    out.lo_z[slot] = b.lo.z;
    out.hi_z[slot] = b.hi.z;
    out.body[slot] = b.body;
    out.flags[slot] = flags[e.index];
    out.uid[slot] = e.uid;
    out.old_run[slot] = e.run;
    out.at[slot] = static_cast<uint32_t>(o);
    ++slot;
    e.run = Run{};  // until its finder writes it: an inactive collider has no pairs
  };
  auto strip_of = [this](std::size_t o) {
    return static_cast<int32_t>(static_cast<uint32_t>(order_[o].key >> 32) ^ 0x80000000u);  // as packed
  };
  sentinels();
  std::size_t o = 0;
  for (; o < n; ++o) {
    const int32_t s = strip_of(o);
    if (strips_.empty() || s != strips_.back().id) {
      if (s >= kLarge) break;
      if (!strips_.empty()) {
        strips_.back().end = static_cast<uint32_t>(slot);
        sentinels();
      }
      grow_slots(slot + (n - o) + 3 * kLanes);
      aim();
      strips_.push_back(Strip{static_cast<uint32_t>(slot), 0, s});
    }
    put(o);
  }
  if (!strips_.empty()) {
    strips_.back().end = static_cast<uint32_t>(slot);
    sentinels();
  }
  strips_end_ = slot;
  for (; o < n && strip_of(o) == kLarge; ++o) put(o);
  large_end_ = slot;
  for (; o < n; ++o) order_[o].run = Run{};
}

namespace {

// Whether `uid` is in the run, eight entries at a time: a loop over a run's few entries missed its exit
// at nearly every call. The pairs keep kLanes entries spare behind the last run, so the read stays in.
bool in_run(const uint32_t* pairs, uint32_t first, uint32_t count, uint32_t uid) {
  if (count == 0) return false;  // before the first update there are no pairs to read
  for (; count > kLanes; first += kLanes, count -= kLanes)
    if (lanes::Halves::equal(pairs + first, uid)) return true;
  return (lanes::Halves::equal(pairs + first, uid) & ((1u << count) - 1)) != 0;
}

}  // namespace

bool ContactWorld::was_touching(std::size_t p, std::size_t q) const {
  // Either side may have found the pair last time; runs are short (the neighbours a collider touches).
  const Run rp = old_run_[p], rq = old_run_[q];
  return in_run(pairs_.data(), rp.first, rp.count, uid_[q]) ||
         in_run(pairs_.data(), rq.first, rq.count, uid_[p]);
}

// Sweep positions p (the finder) and q, whose bounds overlap.
inline bool ContactWorld::touches(std::size_t p, std::size_t q) const {
  // Colliders of one rigid body (so also of one object) never touch each other; one side needs a body.
  if (body_[p] == body_[q]) return false;
  // Two axis-aligned boxes whose bounds overlap touch; the rest, out of line, need the shapes.
  return (sorted_flags_[p] & sorted_flags_[q] & kAligned) || test_shapes(p, q);
}

[[gnu::noinline]] bool ContactWorld::test_shapes(std::size_t p, std::size_t q) const {
  if (!((sorted_flags_[p] | sorted_flags_[q]) & kMoved)) return was_touching(p, q);
  return narrow(p, q);
}

// Room was made by the caller: a push_back per pair cost more than the test.
inline void ContactWorld::record(std::size_t q) {
  next_pairs_[next_count_] = uid_[q];
  found_[next_count_] = static_cast<uint32_t>(q);
  ++next_count_;
}

// The finder's pairs are complete: they become its run, and those that did not touch before are enters.
template <class Lanes>
void ContactWorld::finish(std::size_t p, uint32_t first) {
  const Run old = old_run_[p];
  const uint32_t count = next_count_ - first;
  order_[at_[p]].run = Run{first, count};
  // Mostly the same partners in the same order as last time, which one comparison settles: of kLanes
  // entries at once (make_room keeps that many spare behind the last run of either update), since a loop
  // over a run's length missed its exit at about every collider.
  if (count != old.count) return note_enters(p, first);
  if (count == 0) return;
  const uint32_t* now = next_pairs_.data() + first;
  const uint32_t* then = pairs_.data() + old.first;
  uint32_t differ = 0;
  if (count <= kLanes) {
    differ = Lanes::differ(now, then) & ((1u << count) - 1);
  } else {
    for (uint32_t k = 0; k < count; ++k) differ |= now[k] ^ then[k];  // no early exit: a few entries
  }
  if (!differ) return;
  // The same partners in another order begin nothing: each is among those it had. That settles about a
  // quarter of the runs that differ without searching both sides' runs for each partner.
  if (count <= kLanes) {
    const uint32_t had = (1u << count) - 1;  // as many as now
    uint32_t lacking = 0;
    for (uint32_t k = 0; k < count; ++k)
      lacking |= static_cast<uint32_t>((Lanes::equal(then, now[k]) & had) == 0);
    if (!lacking) return;
  }
  note_enters(p, first);
}

// Out of line: most colliders find the partners they had, and this path's pushes would crowd the sweep.
[[gnu::noinline]] void ContactWorld::note_enters(std::size_t p, uint32_t first) {
  const uint32_t at = at_[p];
  for (uint32_t k = first; k < next_count_; ++k) {
    const std::size_t q = found_[k];
    if (was_touching(p, q)) continue;
    Collider* a = colliders_[order_[at].index];
    Collider* b = colliders_[order_[at_[q]].index];
    if (a->uid() > b->uid()) std::swap(a, b);
    fresh_.push_back({pair_key(uid_[p], uid_[q]), ContactPair{a, b, a->trigger || b->trigger}});
  }
}

// Room for `more` pairs and kLanes spare entries behind them, which a run's comparison reads.
inline void ContactWorld::make_room(std::size_t more) {
  if (next_count_ + more + kLanes > next_pairs_.size()) grow_pairs(more + kLanes);
}

[[gnu::noinline]] void ContactWorld::grow_pairs(std::size_t more) {
  const std::size_t size = std::max({2 * next_pairs_.size(), next_count_ + more, std::size_t{256}});
  next_pairs_.resize(size);
  found_.resize(size);
}

// For the colliders of strip [a, b) and of the strip above, [u, c) (empty, at b, when that is not the
// neighbour), where each one's candidates in the other begin. One merge of the two by lo.x, the lower
// strip first on ties: up_ is the first above with lo.x at least its own, down_ the first below with
// lo.x above its own. So a pair across the two is found once, by the side with the smaller lo.x.
[[gnu::noinline]] void ContactWorld::link_strips(std::size_t a, std::size_t b, std::size_t u, std::size_t c) {
  // Two merges at once, of the lower half of the strip and of the upper half, each with its share of
  // the strip above (found by a binary search): one merge is a chain of dependent loads and compares,
  // and running two side by side halves its wait.
  const float* const lo = lo_x_.data();
  uint32_t* const up = up_.data();
  uint32_t* const down = down_.data();
  const std::size_t m = a + (b - a) / 2;
  const auto split = static_cast<std::size_t>(std::lower_bound(lo + u, lo + c, lo[m]) - lo);
  // Without branches: each step writes both cursors and the one not taken is written again when its
  // turn comes (or by the tails below). A cursor at its end writes to `past`: for the lower merge a
  // spare slot behind the end, for the upper one down_[c], a sentinel's.
  auto step = [lo, up, down](std::size_t& x, std::size_t& y, std::size_t y_end, std::size_t past) {
    const bool take_x = static_cast<int>(y >= y_end) | static_cast<int>(lo[x] <= lo[y]);
    up[x] = static_cast<uint32_t>(y);
    down[y < y_end ? y : past] = static_cast<uint32_t>(x);
    x += take_x;
    y += !take_x;
  };
  const std::size_t spare = down_.size() - 1;
  std::size_t i = a, j = u, k = m, l = split;
  while (i < m && k < b) {
    step(i, j, split, spare);
    step(k, l, c, c);
  }
  while (i < m) step(i, j, split, spare);
  while (k < b) step(k, l, c, c);
  for (; j < split; ++j) down[j] = static_cast<uint32_t>(m);
  for (; l < c; ++l) down[l] = static_cast<uint32_t>(b);
}

// Candidates past the first kLanes, when that many lie within p's reach: rare at any density the strips
// are sized for.
[[gnu::noinline]] void ContactWorld::scan_on(std::size_t p, std::size_t start) {
  const float hx = hi_x_[p];
  // Past a sentinel in the last lane lies the next strip: the range ended within the lanes.
  if (lo_x_[start + kLanes - 1] > hx) return;
  for (std::size_t q = start + kLanes; lo_x_[q] <= hx; ++q) {
    if (lo_y_[q] <= hi_y_[p] && lo_y_[p] <= hi_y_[q] && lo_z_[q] <= hi_z_[p] && lo_z_[p] <= hi_z_[q]) {
      make_room(1);
      if (touches(p, q)) record(q);
    }
  }
}

// The sweep is written once, over the form of its eight-candidate test, and built twice: for any target,
// and for AVX2 where the processor has it. Each build takes in every call it can (flatten), so that the
// template's body and the lane tests it calls are compiled for the build's target; the rare paths are
// kept out of line (noinline) and built once.
void ContactWorld::sweep() {
#if CONVOY_WIDE_LANES
  if (wide_sweep_ && lanes::wide_lanes_available()) return sweep_wide();
#endif
  sweep_halves();
}

[[gnu::flatten]] void ContactWorld::sweep_halves() { sweep_with<lanes::Halves>(); }

#if CONVOY_WIDE_LANES
[[gnu::flatten, gnu::target("avx2")]] void ContactWorld::sweep_wide() { sweep_with<lanes::Wide>(); }
#endif

template <class Lanes>
void ContactWorld::sweep_with() {
  const lanes::Fields f{lo_x_.data(), hi_x_.data(), lo_y_.data(), hi_y_.data(), lo_z_.data(), hi_z_.data()};
  const GameObject* const* const bodies = body_.data();
  const uint8_t* const flags = sorted_flags_.data();
  const uint32_t* const uids = uid_.data();
  make_room(0);  // the spare entries, for a wide collider's run when it finds nothing
  // Two colliders no wider than a strip that overlap have centres less than a strip apart, so they lie
  // in the same strip or in neighbouring ones. Within a strip a pair is found by the one earlier in
  // order, across two by the one with the smaller lo.x: each scans forward from where the other's
  // strip reaches its lo.x, and the candidates it meets begin within its reach on x by construction.
  const std::size_t strips = strips_.size();
  for (std::size_t k = 0; k < strips; ++k) {
    const Strip st = strips_[k];
    const std::size_t a = st.first, b = st.end;
    const bool above = k + 1 < strips && strips_[k + 1].id == st.id + 1;
    link_strips(a, b, above ? strips_[k + 1].first : b, above ? strips_[k + 1].end : b);
    // Without the neighbour below, the candidates there are the sentinels before the strip.
    const bool below = k > 0 && strips_[k - 1].id == st.id - 1;
    make_room(3 * kLanes * (b - a));
    // p's candidates in the three ranges, as bits: kLanes from p + 1, from up_[p] and from down.
    auto outcome = [&](std::size_t p, std::size_t down) {
      const Lanes reach(f, p);
      return reach.lanes(p + 1) | static_cast<uint64_t>(reach.lanes(up_[p])) << kLanes |
             static_cast<uint64_t>(reach.lanes(down)) << (2 * kLanes);
    };
    auto down_of = [&](std::size_t p) { return below ? down_[p] : a - kLanes; };
    uint64_t next = outcome(a, down_of(a));
    for (std::size_t p = a; p < b; ++p) {
      const auto first = next_count_;
      const std::size_t down = down_of(p);
      const uint64_t m = next;
      // The next collider's outcome first: the loop over this one's candidates misses its exit at
      // about every collider, and work placed after that branch waits for it to be settled. (The last
      // collider computes its own again, in place of a branch.)
      const std::size_t p1 = p + 1 < b ? p + 1 : p;
      next = outcome(p1, down_of(p1));
      const std::size_t base[3] = {p + 1, up_[p], down};
      // In locals: written through the members, each pair's stores made the compiler read every array
      // and the count again for the next candidate.
      uint32_t* const out_uid = next_pairs_.data();
      uint32_t* const out_at = found_.data();
      uint32_t count = next_count_;
      const GameObject* const own_body = body_[p];
      const uint8_t own_flags = sorted_flags_[p];
      for (uint64_t rest = m; rest; rest &= rest - 1) {
        const auto bit = static_cast<std::size_t>(__builtin_ctzll(rest));
        const std::size_t q = base[bit / kLanes] + bit % kLanes;
        if (bodies[q] == own_body) continue;  // touches(), on the locals
        if (!(own_flags & flags[q] & kAligned) && !test_shapes(p, q)) continue;
        out_uid[count] = uids[q];
        out_at[count] = static_cast<uint32_t>(q);
        ++count;
      }
      next_count_ = count;
      const float hx = hi_x_[p];
      auto full = [&](std::size_t start) { return lo_x_[start + kLanes - 1] <= hx; };
      if (full(p + 1) || full(up_[p]) || full(down)) [[unlikely]] {
        scan_on(p, p + 1);
        scan_on(p, up_[p]);
        scan_on(p, down);
        make_room(3 * kLanes * (b - p));  // the room made for the strip counted kLanes per range
      }
      finish<Lanes>(p, first);
    }
  }
  // Colliders wider than a strip, against every other (the sentinels' lo.x fails the first compare).
  const std::size_t end = strips_end_, large_end = large_end_;
  for (std::size_t l = end; l < large_end; ++l) {
    const auto first = next_count_;
    auto test = [&](std::size_t q) {
      if (lo_x_[q] <= hi_x_[l] && lo_x_[l] <= hi_x_[q] && lo_y_[q] <= hi_y_[l] && lo_y_[l] <= hi_y_[q] &&
          lo_z_[q] <= hi_z_[l] && lo_z_[l] <= hi_z_[q]) {
        make_room(1);
        if (touches(l, q)) record(q);
      }
    };
    for (std::size_t o = 0; o < end; ++o) test(o);
    for (std::size_t o = l + 1; o < large_end; ++o) test(o);
    finish<Lanes>(l, first);
  }
}

const std::vector<ContactPair>& ContactWorld::update() {
  if (dirty_) compact();
  fill_all();
  sort_order();
  gather();
  next_count_ = 0;
  fresh_.clear();
  sweep();
  pairs_.swap(next_pairs_);
  std::sort(fresh_.begin(), fresh_.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  enters_.clear();
  for (const auto& f : fresh_) enters_.push_back(f.second);
  return enters_;
}

std::vector<std::pair<uint32_t, uint32_t>> ContactWorld::touching() const {
  std::vector<std::pair<uint32_t, uint32_t>> out;
  for (const Keyed& e : order_) {
    const uint32_t uid = e.uid;
    for (uint32_t k = e.run.first; k < e.run.first + e.run.count; ++k)
      out.emplace_back(std::min(uid, pairs_[k]), std::max(uid, pairs_[k]));
  }
  return out;
}

}  // namespace convoy
