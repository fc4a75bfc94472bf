// The contact world's first pass: each collider's bounds, flags and sort key (see contacts.cpp).

#include <algorithm>
#include <cmath>

#include "physics/contact_keys.h"
#include "physics/contacts.h"
#include "scene/object.h"
#include "scene/parts.h"

namespace convoy {

using contact_keys::kLarge;
using contact_keys::sort_key;

namespace {

const GameObject* body_of(const GameObject& o) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (p->find<RigidBody>()) return p;
  return nullptr;
}

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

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
  // A root object's pose is its own, read in place: world_pose's out-parameters stall on being read
  // back whole.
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
    // Field by field, as vector copies are read back as pairs of the floats just stored, which stalls.
    // The turned offset is the one the shape was made with, so a move turns nothing.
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
    // A multiply and a truncation, cheaper than a division and floor() (a library call on baseline
    // x86-64). Rounding may put a centre on a boundary in either strip, which is as good a strip for it.
    // The floor is a truncation of the clamped value moved up by 2^31, which makes it positive, so no
    // test for a negative remainder lengthens the key's chain of dependent steps.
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

}  // namespace convoy
