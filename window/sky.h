#pragma once
// How a sky material lights the world: the sun (direction and colour), the gradient of the sky from
// the horizon to the zenith, the colour bounced up from the ground, and the fog that fades the far
// world into the horizon. Colours are as a player sees them (sRGB); the shaders take them to linear.

#include "core/math.h"
#include "scene/parts/renderer.h"

namespace convoy {

struct SkyLook {
  Vec3 zenith;
  Vec3 horizon;
  Vec3 ground;     // the light the ground throws back up at what stands on it
  Vec3 sun_dir;    // towards the sun, unit length
  Vec3 sun_color;  // its light on a surface facing it, linear, may exceed 1
  float ambient;   // how much of the sky's light reaches a surface in shadow
  float fog;       // fog density per metre
  bool snow;       // the ground under this sky is snow and ice
};

// The look of a sky material, by its name: "Sky Dusk", "Sky Snow", "Sky Night", else a day sky (the
// menus, which have none, included).
SkyLook sky_look(const Material* sky);

}  // namespace convoy
