#pragma once
// Draws the world: the sky's gradient behind everything, then what the world list holds (the ground,
// models, shapes, scattered plants), lit by the sky's sun and its hemisphere of sky and ground light,
// fogged into the horizon, gamma-correct. One instanced draw per mesh (opaque, then see-through), so
// the cost grows with the number of meshes in use, not with the number of objects; the lists are
// reused, so a frame allocates nothing once they have grown.

#include <array>
#include <string>
#include <vector>

#include "core/math.h"
#include "window/camera.h"
#include "window/gl.h"
#include "window/meshes.h"
#include "window/sky.h"
#include "window/world_list.h"

namespace convoy {

class Engine;

class WorldDraw {
 public:
  bool init(std::string& error);
  void draw(Engine& engine, const CameraView& camera, int width, int height);
  // Draw calls the last frame made, for the overlay and the benchmark.
  int draw_calls() const { return draw_calls_; }
  std::size_t instances() const { return instances_; }

 private:
  struct Mesh {
    GLuint vao = 0, vertices = 0, indices = 0, instances = 0;
    GLsizei count = 0;
  };
  struct Uniforms {
    GLint view_proj = -1, light_view_proj = -1, eye = -1, zenith = -1, horizon = -1, sun_dir = -1,
          sun_color = -1, ground = -1, ambient = -1, fog = -1, snow = -1, shadows = -1, shadow_map = -1;
  };
  // Snow under a snow sky, or where the scene's snow environment is shown.
  bool snow_ground(Engine& engine, const SkyLook& look);
  void upload_and_draw(Mesh& mesh, const std::vector<Instance>& list);
  void set_sky_uniforms(GLuint program, const SkyLook& look, Vec3 eye);

  GLuint program_ = 0, sky_program_ = 0, sky_vao_ = 0;
  Uniforms u_;
  std::array<Mesh, kMeshKinds> meshes_{};
  WorldList list_;
  std::string snow_scene_;
  ObjectId snow_env_;
  int draw_calls_ = 0;
  std::size_t instances_ = 0;
};

}  // namespace convoy
