// The contact world's order: the sort of the colliders by key, and their gather into sweep order (see
// contacts.cpp).

#include <algorithm>
#include <limits>

#include "physics/contact_keys.h"
#include "physics/contacts.h"
#include "physics/lanes.h"

namespace convoy {

namespace {

using contact_keys::kLarge;
using lanes::kLanes;
constexpr float kSentinel = std::numeric_limits<float>::infinity();

}  // namespace

void ContactWorld::sort_order() {
  const std::size_t n = order_.size();
  Keyed* const order = order_.data();
  const uint64_t* const keys = key_.data();
  // Insertion sort keeps last frame's order and costs O(n) when little moved; fall back to a full sort
  // when it would do too much shifting. Each entry takes its new key as the sort reaches it, and the
  // largest key so far stays in a register: most entries are already in place, and comparing with the
  // entry just written would wait on that store.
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
  // The destinations in locals, set again whenever the slots grow: a byte stored to the flags may alias
  // anything, so through the members each array's address would be loaded again.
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
  auto strip_of = [this](std::size_t o) { return contact_keys::strip_of(order_[o].key); };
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

}  // namespace convoy
