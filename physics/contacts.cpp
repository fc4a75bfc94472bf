// The contact world: how its arrays lie and what each update does.
//
// By collider, in creation order (a collider's world_index_; compact() closes the gaps of removed ones):
//   colliders_   the collider               boxes_   world bounds and the object with its rigid body
//   flags_       Flag bits                  span_    shape centre from the origin, half size (for a move)
//   poses_       what the shape came from   shapes_  the exact shape, for the narrow test
//   key_         the sort key: (strip, lo.x) packed (physics/contact_keys.h)
// order_: every collider by sort key, with its uid and its run (its pairs of the last update).
// By slot, in sweep order: strips_ are ranges of slots, each followed by kLanes sentinels, then the
// colliders wider than a strip; lo_x_ ... hi_z_ (the bounds, one array per field), body_,
// sorted_flags_, uid_, at_ (the place in order_), old_run_, and up_ and down_ (where a collider's
// candidates begin in the strips above and below).
// Pairs: pairs_ holds last update's partner uids by run; next_pairs_ (with found_, the partner's slot)
// this update's; fresh_ the pairs that began, sorted into enters_.
//
// The passes of update(), in order:
//   compact     drop removed colliders                                       this file
//   fill_all    bounds, flags and sort key of each collider; strip width     contacts_bounds.cpp
//   sort_order  insertion sort of order_ from last update's order            contacts_order.cpp
//   gather      order_ into the slot arrays, strip by strip                  contacts_order.cpp
//   sweep       each strip with itself and the strip above, wide colliders   contacts_sweep.cpp
//               with all; a collider's pairs become its run, new ones fresh
//   enters      fresh_ in pair order                                         this file

#include "physics/contacts.h"

#include <algorithm>

#include "core/reserve.h"
#include "scene/parts/collider.h"

namespace convoy {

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
