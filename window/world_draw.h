#pragma once
// Draws the world: the sky's gradient behind everything, the ground, and every shown object with a
// visible Renderer as its shape, lit by the sky's sun and its hemisphere of sky and ground light,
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

namespace convoy {

class Engine;

class WorldDraw {
 public:
  bool init(std::string& error);
  void draw(const Engine& engine, const CameraView& camera, int width, int height);
  // Draw calls the last frame made, for the overlay and the benchmark.
  int draw_calls() const { return draw_calls_; }
  std::size_t instances() const { return instances_; }

 private:
  struct Instance {
    float model[16];
    float color[4];
    float params[4];  // x: the surface (world_shaders.h); y: a road's width
  };
  struct Mesh {
    GLuint vao = 0, vertices = 0, indices = 0, instances = 0;
    GLsizei count = 0;
  };
  struct Uniforms {
    GLint view_proj = -1, light_view_proj = -1, eye = -1, zenith = -1, horizon = -1, sun_dir = -1,
          sun_color = -1, ground = -1, ambient = -1, fog = -1, snow = -1, shadows = -1, shadow_map = -1;
  };
  void add(MeshKind mesh, const glm::mat4& model, const Color& color, int surface, float extra = 0.0f);
  void collect(const Engine& engine, const CameraView& camera);
  void upload_and_draw(Mesh& mesh, const std::vector<Instance>& list);
  void set_sky_uniforms(GLuint program, const SkyLook& look, Vec3 eye);

  GLuint program_ = 0, sky_program_ = 0, sky_vao_ = 0;
  Uniforms u_;
  std::array<Mesh, kMeshKinds> meshes_{};
  // Two lists a mesh, reused every frame: opaque and see-through.
  std::array<std::vector<Instance>, kMeshKinds> opaque_, clear_;
  int draw_calls_ = 0;
  std::size_t instances_ = 0;
};

}  // namespace convoy
