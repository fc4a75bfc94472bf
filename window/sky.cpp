/*
 * Turns a sky material's name into one of four fixed sets of light and fog values. The words are
 * tried in order and the first one found returns, so a name holding both Dusk and Snow gets the
 * dusk look, with snow false. Each set names its fields in the order SkyLook declares them, as C++
 * requires, and brings sun_dir to unit length.
 */
#include "window/sky.h"

#include <string>

namespace convoy {

SkyLook sky_look(const Material* sky) {
  // A null sky gives an empty name, which holds none of the words and so ends at the day look.
  const std::string& name = sky ? sky->name : std::string();
  auto has = [&](const char* word) { return name.find(word) != std::string::npos; };
  // A low warm sun with long shadows, a cool overcast light with soft ones, a moon, a high noon sun.
  if (has("Dusk"))
    return {.zenith = {0.23f, 0.27f, 0.50f},
            .horizon = {0.98f, 0.62f, 0.38f},
            .ground = {0.36f, 0.26f, 0.18f},
            .sun_dir = glm::normalize(Vec3(-0.75f, 0.32f, 0.55f)),
            .sun_color = {2.3f, 1.45f, 0.85f},
            .ambient = 0.55f,
            .fog = 0.0022f,
            .snow = false};
  if (has("Snow"))
    return {.zenith = {0.48f, 0.60f, 0.76f},
            .horizon = {0.88f, 0.91f, 0.95f},
            .ground = {0.80f, 0.84f, 0.90f},
            .sun_dir = glm::normalize(Vec3(0.35f, 0.55f, -0.55f)),
            .sun_color = {1.55f, 1.55f, 1.6f},
            .ambient = 0.85f,
            .fog = 0.0045f,
            .snow = true};
  if (has("Night"))
    return {.zenith = {0.02f, 0.03f, 0.09f},
            .horizon = {0.10f, 0.13f, 0.25f},
            .ground = {0.05f, 0.05f, 0.07f},
            .sun_dir = glm::normalize(Vec3(0.3f, 0.7f, 0.4f)),
            .sun_color = {0.35f, 0.42f, 0.62f},
            .ambient = 0.6f,
            .fog = 0.003f,
            .snow = false};
  return {.zenith = {0.20f, 0.45f, 0.82f},
          .horizon = {0.72f, 0.85f, 0.96f},
          .ground = {0.40f, 0.38f, 0.28f},
          .sun_dir = glm::normalize(Vec3(0.45f, 0.75f, -0.40f)),
          .sun_color = {2.2f, 2.05f, 1.8f},
          .ambient = 0.6f,
          .fog = 0.0016f,
          .snow = false};
}

}  // namespace convoy
