#pragma once
// Contact detection: finds the collider pairs whose overlap began this frame. The broad phase cuts the
// world into strips across z and sweeps each strip, and its neighbours, along x, testing eight
// candidates at once; the order is kept from frame to frame so sorting costs little when little moved.
// The pairs persist from one update to the next beside the colliders that found them, so telling a new
// pair from an old one reads memory near the sweep rather than a hash table, and a collider that finds
// the same partners as last time settles that with one comparison. Colliders that did not move keep
// their bounds, their place in the order and, with another such collider, the outcome of the exact
// box/sphere test.

#include <cstdint>
#include <utility>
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
  void add(Collider& collider);
  // Room for that many more colliders, for a builder that knows about how many come (a scene load).
  void reserve(std::size_t more);
  void remove(Collider& collider);
  // The enters of this frame, in a deterministic order (by the colliders' creation order).
  const std::vector<ContactPair>& update();
  // Parents changed or a rigid body was added somewhere: which body each collider belongs to is looked
  // up again at the next update.
  void structure_changed() { ++structure_epoch_; }
  std::size_t size() const { return live_; }
  // The pairs touching after the last update, as (uid, uid) with the smaller first, in no set order.
  std::vector<std::pair<uint32_t, uint32_t>> touching() const;
  // The sweep tests eight candidates in one AVX2 compare where the processor has it, else in two
  // halves of four; both find the same pairs. Off, every world uses the halves (for tests of that form).
  static void allow_wide_sweep(bool allow) { wide_sweep_ = allow; }

 private:
  // The pairs a collider found (as the earlier of two in its strip, or the one with the smaller lo.x of
  // two in neighbouring strips), as a range of pairs_.
  struct Run {
    uint32_t first = 0;
    uint32_t count = 0;
  };
  // What the sweep's gather reads of each collider, in creation order: 32 bytes, so that the random
  // reads in sweep order stay in a cache far nearer than the scene's memory. Which object a collider
  // is on is not kept: colliders of one object share their body too, so comparing bodies covers both.
  struct Box {
    Vec3 lo, hi;             // world bounds
    const GameObject* body;  // the nearest object, itself or an ancestor, with a rigid body
  };
  // What a move without a turn or a resize keeps: the shape's centre from the object's origin, turned
  // into the world's axes, and half the bounds' size.
  struct Span {
    Vec3 offset{0.0f};
    Vec3 extent{0.0f};
  };
  enum Flag : uint8_t { kActive = 1, kMoved = 2, kAligned = 4, kSphere = 8 };
  // What the shape was made from, to tell that nothing moved.
  struct alignas(64) Pose {
    Vec3 from_position;
    Quat from_rotation;
    Vec3 from_center, from_size;
    float from_radius;
    uint32_t body_epoch;  // the structure epoch (its low half) `body` was looked up in
    bool valid;           // the fields above hold what the current shape was made from
    uint8_t from_shape;
  };
  // The rest of the exact shape, for the narrow test only. An axis-aligned box's centre is not kept up:
  // it meets the narrow test only beside a turned box or a sphere, and is made again then from its
  // position and offset (by the arithmetic its bounds came from), so that a move of an aligned box
  // leaves this line alone.
  struct alignas(64) Shape {
    Vec3 center;   // box or sphere centre
    Vec3 axis[3];  // box axes
    Vec3 half;     // box half extents
    float radius;  // sphere
  };

  struct Keyed {
    uint64_t key;  // (strip, lo.x), packed to sort as one integer
    uint32_t index;
    uint32_t uid;
    // Its pairs at the last update: kept here, they move with the collider's place in the order.
    Run run;
  };

  void compact();
  void fill(std::size_t i);
  void key_of(std::size_t i);
  void fill_all();
  void sort_order();
  void gather();
  void grow_slots(std::size_t need);
  void sweep();
  void sweep_halves();
  void sweep_wide();
  template <class Lanes>
  void sweep_with();
  void link_strips(std::size_t a, std::size_t b, std::size_t u, std::size_t c);
  void scan_on(std::size_t p, std::size_t start);
  bool touches(std::size_t p, std::size_t q) const;
  bool test_shapes(std::size_t p, std::size_t q) const;
  void record(std::size_t q);
  template <class Lanes>
  void finish(std::size_t p, uint32_t first);
  void note_enters(std::size_t p, uint32_t first);
  void make_room(std::size_t more);
  void grow_pairs(std::size_t more);
  bool was_touching(std::size_t p, std::size_t q) const;
  bool narrow(std::size_t p, std::size_t q) const;

  std::vector<Collider*> colliders_;
  std::vector<Box> boxes_;          // parallel to colliders_
  std::vector<uint8_t> flags_;      // parallel to colliders_: Flag bits
  std::vector<Span> span_;          // parallel to colliders_
  std::vector<Pose> poses_;         // parallel to colliders_
  std::vector<Shape> shapes_;       // parallel to colliders_
  std::vector<uint64_t> key_;       // parallel to colliders_: sort key, ~0 for inactive
  std::vector<Keyed> order_;        // collider indices by (strip, lo.x)
  std::vector<uint32_t> moved_to_;  // compact's new index of each collider
  // A strip's colliders in sweep order: the slots [first, end).
  struct Strip {
    uint32_t first, end;
    int32_t id;
  };
  // In sweep order, by slot. Every strip is followed (and the first one preceded) by eight sentinel
  // slots whose lo.x is infinite, so that a scan runs into them rather than checking where its range
  // ends; the colliders wider than a strip follow without sentinels.
  std::vector<Strip> strips_;
  std::size_t strips_end_ = 0;  // slots of the strips and their sentinels
  std::size_t large_end_ = 0;   // the wide colliders' slots are [strips_end_, large_end_)
  std::vector<uint32_t> at_;    // a slot's place in order_
  std::vector<const GameObject*> body_;
  std::vector<uint8_t> sorted_flags_;
  std::vector<uint32_t> uid_;
  std::vector<Run> old_run_;  // the pairs it found at the last update
  // The bounds, one array per field so that the sweep tests several candidates at once (a group of them
  // runs into a strip's sentinels, never past them).
  std::vector<float> lo_x_, hi_x_, lo_y_, hi_y_, lo_z_, hi_z_;
  // Where a collider's candidates begin in the strip above and the strip below (by lo.x).
  std::vector<uint32_t> up_, down_;
  std::vector<uint32_t> found_;  // parallel to next_pairs_: the partner's sweep position
  float strip_width_ = 0.0f;
  double per_strip_ = 0.0;  // its inverse
  // Partner uids, grouped by the collider that found them: last update's, and this one's as it is built.
  std::vector<uint32_t> pairs_;
  std::vector<uint32_t> next_pairs_;
  uint32_t next_count_ = 0;  // entries of next_pairs_ in use; it is kept larger
  std::vector<ContactPair> enters_;
  std::vector<std::pair<uint64_t, ContactPair>> fresh_;
  uint32_t next_uid_ = 1;
  uint64_t structure_epoch_ = 1;
  std::size_t live_ = 0;
  bool dirty_ = false;
  inline static bool wide_sweep_ = true;
};

}  // namespace convoy
