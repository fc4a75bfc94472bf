/*
 * Maps a camera's three scene-file keys to its members, then refuses a field of view outside the
 * open range 0 to 180.
 */
#include "scene/parts/camera.h"

#include <fmt/format.h>

#include "scene/registry.h"

namespace convoy {

void Camera::describe(ClassBuilder<Camera>& c) {
  c.field("priority", &Camera::priority)
      .field("fieldOfView", &Camera::field_of_view)
      .field("enabled", &Camera::enabled);
  c.check([](Camera& cam, FieldContext& ctx) {
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(cam.field_of_view > 0.0f && cam.field_of_view < 180.0f))
      ctx.fail_at("fieldOfView",
                  fmt::format("must be above 0 and below 180 degrees, found {}", cam.field_of_view));
  });
}

}  // namespace convoy
