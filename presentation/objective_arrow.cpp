/*
 * Each late frame settles on one tag, "aim1" before "aim", and walks its targets in list order,
 * turning the arrow whenever a nearer one turns up. The stored level number is read only when
 * neither tag is found.
 */
#include "presentation/objective_arrow.h"

#include <algorithm>
#include <limits>

#include "play/progress.h"
#include "runtime/engine.h"

namespace convoy {

template <class Turn>
void aim::walk(std::string_view tag, Turn turn) {
  engine().find_all_with_tag(tag, targets_);
  GameObject& arrow = game_object();
  float best = std::numeric_limits<float>::infinity();
  for (GameObject* target : targets_) {
    const Vec3 to = target->position() - arrow.position();
    const float d = glm::length(to);
    // Strictly nearer: a tie keeps the target listed first.
    if (!(d < best)) continue;
    // Runs at each new minimum: distances 9, 5, 7 turn the arrow twice, so a snap ends on the 5
    // while smooth steps add up.
    turn(arrow, target->position(), to);
    best = d;
  }
}

void aim::on_late_frame() {
  if (find_with_tag("aim1")) {
    walk("aim1", [](GameObject& arrow, Vec3 at, Vec3) { arrow.look_at(at); });
  } else if (find_with_tag("aim")) {
    const float t = kTurnRate * delta_time();
    walk("aim", [t](GameObject& arrow, Vec3, Vec3 to) {
      arrow.set_rotation(slerp_clamped(arrow.rotation(), look_rotation(to), t));
    });
  } else {
    const int32_t level = store().get_int(keys::kLevelNumber);
    if (std::find(kHiddenOnLevels.begin(), kHiddenOnLevels.end(), level) != kHiddenOnLevels.end())
      CubeArrow->set_active(false);
  }
}

}  // namespace convoy
