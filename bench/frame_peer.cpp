// The virtual-call peer's update; see frame_peer.h for why it lives apart from the loop.

#include "bench/frame_peer.h"

namespace convoy::bench {

void PeerBobber::update(float dt) {
  position.y += speed * dt;
  if (position.y > 1.0f || position.y < 0.0f) speed = -speed;
  elapsed += dt;
}

}  // namespace convoy::bench
