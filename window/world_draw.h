#pragma once
// Draws the world: the sky colour behind everything, a ground plane, and every shown object with a
// visible Renderer as its shape, lit by one sun. One instanced draw per shape (opaque, then see-through),
// so the cost grows with the number of shapes in use, not with the number of objects.

#include <array>
#include <string>
#include <vector>

#include "scene/parts/renderer.h"
#include "window/camera.h"
#include "window/gl.h"

namespace convoy {

class Engine;

// The background for a sky material: its name says which ("Sky Dusk", "Sky Snow", else a day sky).
Color sky_color(const Material* sky);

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
  };
  static constexpr std::size_t kShapes = static_cast<std::size_t>(Renderer::Shape::kCount);
  struct Mesh {
    GLuint vao = 0, vertices = 0, indices = 0, instances = 0;
    GLsizei count = 0;
  };
  void upload_and_draw(Mesh& mesh, const std::vector<Instance>& list);

  GLuint program_ = 0;
  GLint view_proj_ = -1, sun_ = -1;
  std::array<Mesh, kShapes> meshes_{};
  // Two lists a shape, reused every frame: opaque and see-through.
  std::array<std::vector<Instance>, kShapes> opaque_, clear_;
  int draw_calls_ = 0;
  std::size_t instances_ = 0;
};

}  // namespace convoy
