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
#include "window/particles.h"
#include "window/scaled_target.h"
#include "window/sky.h"
#include "window/terrain_mesh.h"
#include "window/world_list.h"

namespace convoy {

class Engine;

class WorldDraw {
 public:
  // What a slow device can do without: the sun's shadows, the particles, full resolution (the world
  // is drawn at `scale` of the window's pixels each way and stretched over it), and the far plants
  // (drawn out to `plants` metres).
  struct Detail {
    bool shadows = true;
    bool particles = true;
    float scale = 1.0f;
    float plants = 1e9f;
  };
  // What --low-detail and a page whose frames come slowly draw: on a software renderer the frame
  // costs about a third of the full one.
  static constexpr Detail kLowDetail{.shadows = false, .particles = false, .scale = 0.5f, .plants = 110.0f};
  bool init(std::string& error);
  void set_detail(Detail detail) { detail_ = detail; }
  // Drops what was kept of the engine drawn so far (terrain meshes, the snow lookup, the objects'
  // motion): another engine comes next, whose ids mean other objects.
  void forget_world();
  Detail detail() const { return detail_; }
  void draw(Engine& engine, const CameraView& camera, int width, int height);
  // Draw calls the last frame made, for the overlay and the benchmark.
  int draw_calls() const { return draw_calls_; }
  std::size_t instances() const { return instances_; }

 private:
  // Instances of one mesh drawn together, in a buffer of their own.
  struct Batch {
    GLuint vao = 0, instances = 0;
    GLsizei uploaded = 0;  // instances in its buffer now
  };
  struct Mesh {
    GLuint vertices = 0, indices = 0;
    GLsizei count = 0;
    Batch view, casters;  // what the view sees; what casts into the shadow map
  };
  struct Uniforms {
    GLint view_proj = -1, light_view_proj = -1, eye = -1, zenith = -1, horizon = -1, sun_dir = -1,
          sun_color = -1, ground = -1, sky_light = -1, ambient = -1, fog = -1, snow = -1, shadows = -1,
          shadow_map = -1;
  };
  // Snow under a snow sky, or where the scene's snow environment is shown.
  bool snow_ground(Engine& engine, const SkyLook& look);
  void make_vao(const Mesh& mesh, Batch& batch);
  void upload(Batch& batch, const std::vector<Instance>& list);
  void draw_uploaded(const Mesh& mesh, const Batch& batch);
  void gather_casters(Vec3 centre);
  void set_sky_uniforms(GLuint program, const SkyLook& look, Vec3 eye);
  // Where on the screen (-1 bottom to 1 top) the sky can show no lower than.
  float sky_bottom(const glm::mat4& view_proj, const CameraView& camera) const;
  // The lit world's uniforms, the same in both of its programs.
  struct Lighting {
    const glm::mat4* view_proj;
    const glm::mat4* light;
    const SkyLook* look;
    Vec3 eye;
    bool shadows;
  };
  void set_world_uniforms(GLuint program, const Uniforms& u, const Lighting& l);
  bool init_shadows(std::string& error);
  bool init_particles(std::string& error);
  void draw_particles(const glm::mat4& view_proj, const CameraView& camera, const SkyLook& look);
  // The shown terrains' meshes, made and uploaded the first frame each is shown; the world list hears
  // their roads and lowest ground.
  void prepare_terrains(Engine& engine);
  void draw_terrains(const glm::mat4& view_proj, Vec3 eye);
  // The plant tiles the list says the view sees, each baked into a mesh of its own the first frame
  // it is seen (the pieces placed, coloured and given their surface in the vertices) and kept while
  // it stays near; those standing where the shadow map reaches cast into it.
  struct PlantTileGpu {
    PlantTile tile;
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei count = 0;
    std::size_t pieces = 0;
    Vec3 lo{0.0f}, hi{0.0f};  // its vertices' bounds
    bool snow = false;
    bool far = false;   // baked of the far shapes
    uint64_t seen = 0;  // the frame it was last drawn
  };
  void prepare_plants(Engine& engine, bool snow, Vec3 target, Vec3 eye);
  void bake(Engine& engine, PlantTileGpu& t);
  // The view's tiles in its frustum, or those where the shadow map reaches about `centre`.
  void draw_plants(const glm::mat4* view_proj, Vec3 centre);
  void drop(PlantTileGpu& t);
  // The sun's view of the ground about `centre`, snapped to whole texels of the map so the shadows
  // of still things do not crawl as the vehicle moves.
  glm::mat4 light_view_proj(Vec3 centre, Vec3 sun) const;
  void draw_shadow_map(const glm::mat4& light, Vec3 centre);

  static constexpr int kShadowSize = 2048;
  static constexpr float kShadowReach = 45.0f;  // metres from the vehicle the map covers, each way

  Detail detail_;
  // The things standing in the world, the terrains, and the flat ground and roads (their noise apart).
  GLuint program_ = 0, ground_program_ = 0, flat_program_ = 0, sky_program_ = 0, sky_vao_ = 0;
  GLuint depth_program_ = 0, shadow_fbo_ = 0, shadow_map_ = 0;
  GLint depth_light_ = -1;
  Uniforms u_, ground_u_, flat_u_;
  std::array<Mesh, kMeshKinds> meshes_{};
  WorldList list_;
  std::array<std::vector<Instance>, kMeshKinds> casters_;  // reused every frame
  struct TerrainGpu {
    ObjectId id;
    GLuint vao = 0, vertices = 0, indices = 0;
    std::vector<TerrainMesh::Chunk> chunks;
    glm::vec2 lo{1e30f}, hi{-1e30f};  // its ground's extent along x and z
    float lowest = 0.0f;
    std::vector<Vec3> road;  // its route's middle line, world placement
    float road_width = 0.0f;
    bool shown = false;  // this frame
  };
  std::vector<TerrainGpu> terrains_;
  std::vector<PlantTileGpu> plants_;
  std::vector<std::size_t> plants_shown_;                 // indices into plants_, this frame
  std::array<MeshData, kMeshKinds> shapes_, far_shapes_;  // the meshes' vertices, for baking
  std::vector<Instance> bake_pieces_;
  std::vector<float> bake_vertices_;
  std::vector<uint32_t> bake_indices_;
  uint64_t frame_ = 0;
  float ground_floor_ = -0.02f;
  Particles particles_;
  ScaledTarget target_;
  std::array<Particles::Drawn, Particles::kPool> puffs_{};
  GLuint particle_program_ = 0, particle_vao_ = 0, particle_corners_ = 0, particle_instances_ = 0;
  std::string snow_scene_;
  ObjectId snow_env_;
  int draw_calls_ = 0;
  std::size_t instances_ = 0;
};

}  // namespace convoy
