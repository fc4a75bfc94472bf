// The contact world's sweep: each collider against its candidates, its pairs recorded as its run and
// those that began noted as enters; and the narrow test of two shapes (see contacts.cpp).

#include <algorithm>
#include <utility>

#include "physics/contacts.h"
#include "physics/lanes.h"
#include "physics/overlap.h"
#include "scene/parts/collider.h"

namespace convoy {

namespace {

using lanes::kLanes;

uint64_t pair_key(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(a) << 32) | b;
}

// Whether `uid` is in the run, eight entries at a time, with no loop exit to mispredict over a run's few
// entries. The pairs keep kLanes entries spare behind the last run, so the read stays in.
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

// Room was made by the caller: a push_back per pair costs more than the test.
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
  // entries at once (make_room keeps that many spare behind the last run of either update), with no
  // loop exit to mispredict.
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
  // The same partners in another order begin nothing: each is among those it had, which spares
  // searching both sides' runs for each partner.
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
      // The next collider's outcome first: the loop over this one's candidates mostly mispredicts its
      // exit, and work placed after that branch waits for it. (The last collider computes its own again,
      // in place of a branch.)
      const std::size_t p1 = p + 1 < b ? p + 1 : p;
      next = outcome(p1, down_of(p1));
      const std::size_t base[3] = {p + 1, up_[p], down};
      // In locals: through the members, each pair's stores would make the compiler read every array and
      // the count again for the next candidate.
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

}  // namespace convoy
