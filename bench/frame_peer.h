#pragma once
// The floor a frame hook is measured against: the same work on objects behind a base with one virtual
// update, each a heap allocation of its own, the position in the object itself. The update is defined
// in frame_peer.cpp, as a game's would be in the file of its class: declared in the loop's own file,
// the compiler devirtualised it and inlined its body into the loop, which measured an inlined loop
// (1.4 ns an object) rather than the virtual call this peer stands for.

#include "core/math.h"

namespace convoy::bench {

struct PeerBase {
  virtual ~PeerBase() = default;
  virtual void update(float dt) = 0;
};

struct PeerBobber final : PeerBase {
  void update(float dt) override;
  Vec3 position{0.0f};
  float speed = 0.5f;
  float elapsed = 0.0f;
};

}  // namespace convoy::bench
