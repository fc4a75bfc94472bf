#pragma once
// Contact detection: finds the collider pairs whose overlap began this frame. A sweep-and-prune broad
// phase on x (kept nearly sorted from frame to frame) and exact box/sphere tests.

#include <cstdint>
#include <vector>

#include "platform/math.h"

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
  void add(Collider& collider);
  void remove(Collider& collider);
  // The enters of this frame, in a deterministic order (by the colliders' creation order).
  const std::vector<ContactPair>& update();
  std::size_t size() const { return live_; }

 private:
  struct Proxy {
    Vec3 lo, hi;      // world bounds
    Vec3 center;      // box or sphere centre
    Vec3 axis[3];     // box axes
    Vec3 half;        // box half extents
    float radius;     // sphere
    bool sphere;
    bool active;
    const GameObject* body;  // the nearest object, itself or an ancestor, with a rigid body
  };
  void compact();
  void fill(std::size_t i);
  bool narrow(const Proxy& p, const Proxy& q) const;

  std::vector<Collider*> colliders_;
  std::vector<Proxy> proxies_;          // parallel to colliders_
  std::vector<uint32_t> order_;         // collider indices by lo.x
  std::vector<uint64_t> current_;       // pair keys overlapping this frame, sorted
  std::vector<uint64_t> previous_;
  std::vector<ContactPair> enters_;
  std::vector<std::pair<uint64_t, ContactPair>> found_;
  uint32_t next_uid_ = 1;
  std::size_t live_ = 0;
  bool dirty_ = false;
};

}  // namespace convoy
