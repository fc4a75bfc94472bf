#pragma once
// Contact detection: finds the collider pairs whose overlap began this frame. The broad phase cuts the
// world into strips across z and sweeps each strip, and its neighbour, along x; the order is kept from
// frame to frame so sorting costs little when little moved. The narrow phase is exact box/sphere tests.

#include <cstdint>
#include <vector>

#include "core/math.h"

namespace convoy {

class Collider;
class GameObject;

struct ContactPair {
  Collider* a;  // the one created first
  Collider* b;
  bool trigger;  // a trigger on either side; otherwise two solids
};

class ContactWorld {
 public:
  // World bounds in sweep order, packed for the broad phase.
  struct Bounds {
    float lo_x, hi_x, lo_y, hi_y, lo_z, hi_z;
    uint32_t index;
    uint32_t uid;
    const GameObject* object;
    const GameObject* body;
    bool aligned;  // an axis-aligned box: overlapping bounds are a contact, no narrow test needed
  };

  void add(Collider& collider);
  void remove(Collider& collider);
  // The enters of this frame, in a deterministic order (by the colliders' creation order).
  const std::vector<ContactPair>& update();
  // Parents changed or a rigid body was added somewhere: which body each collider belongs to is looked
  // up again at the next update.
  void structure_changed() { ++structure_epoch_; }
  std::size_t size() const { return live_; }

 private:
  struct Proxy {
    Vec3 lo, hi;   // world bounds
    Vec3 center;   // box or sphere centre
    Vec3 axis[3];  // box axes
    Vec3 half;     // box half extents
    float radius;  // sphere
    uint32_t uid;
    bool sphere;
    bool active;
    bool aligned;
    const GameObject* object;
    const GameObject* body;  // the nearest object, itself or an ancestor, with a rigid body
    uint64_t body_epoch;     // the structure epoch `body` was looked up in
  };
  // The pairs that overlapped in the last contact step: an open-addressing set of pair keys.
  class PairSet {
   public:
    void rebuild(const std::vector<uint64_t>& keys);
    bool contains(uint64_t key) const;

   private:
    std::vector<uint64_t> slots_;  // 0 is empty: no pair key is 0
    uint64_t mask_ = 0;
  };

  void compact();
  void fill(std::size_t i);
  void sort_order();
  void sweep_strip(std::size_t a, std::size_t b);
  void sweep_across(std::size_t a, std::size_t b, std::size_t c, std::size_t d);
  void consider(const Bounds& p, const Bounds& q);
  bool narrow(const Proxy& p, const Proxy& q) const;

  std::vector<Collider*> colliders_;
  std::vector<Proxy> proxies_;  // parallel to colliders_
  std::vector<int32_t> strip_;  // parallel to colliders_: strip index, or kLarge / kInactive
  struct Keyed {
    uint64_t key;  // (strip, lo.x), packed to sort as one integer
    uint32_t index;
  };
  std::vector<Keyed> order_;    // collider indices by (strip, lo.x)
  std::vector<Bounds> sorted_;  // the bounds in that order
  float strip_width_ = 0.0f;
  std::vector<uint64_t> current_;  // pair keys overlapping this frame
  PairSet previous_;
  std::vector<ContactPair> enters_;
  std::vector<std::pair<uint64_t, ContactPair>> fresh_;
  uint32_t next_uid_ = 1;
  uint64_t structure_epoch_ = 1;
  std::size_t live_ = 0;
  bool dirty_ = false;
};

}  // namespace convoy
