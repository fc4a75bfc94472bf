#include "window/world_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "dynamics/height_field.h"
#include "runtime/engine.h"
#include "scene/parts/route.h"
#include "window/scatter.h"
#include "window/terrain_mesh.h"
#include "window/world_shaders.h"

namespace convoy {

namespace {

constexpr float kNear = 0.3f, kFar = 2500.0f;
// Baked plant tiles are kept while they lie this near the view's target (metres), beyond the
// farthest the plants are drawn.
constexpr float kPlantKeep = 220.0f;
// A tile is baked of the far shapes once its nearest point is this far from the eye, of the near
// ones again once nearer than kPlantNear (the gap keeps a tile on the line from flipping each frame).
constexpr float kPlantFar = 75.0f, kPlantNear = 65.0f;

Vec3 to_linear(Vec3 c) { return glm::pow(c, Vec3(2.2f)); }

// The instance placement (attributes 2 to 5) of a draw whose vertices are placed already (terrains,
// plant tiles): the identity, as the attributes' values while no array feeds them.
void place_at_origin() {
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (GLuint i = 0; i < 4; ++i) glVertexAttrib4fv(2 + i, identity + 4 * i);
}

// Coarser with distance from the eye to the chunk's nearest point: every second vertex beyond
// kLevelReach metres, every fourth beyond twice that. A seam between two levels is a sliver the flat
// ground under the terrain fills, far off and in the fog.
constexpr float kLevelReach = 90.0f;
std::size_t level_of(const TerrainMesh::Chunk& c, Vec3 eye) {
  const float d = glm::distance(glm::clamp(eye, c.lo, c.hi), eye);
  return d < kLevelReach ? 0 : d < 2.0f * kLevelReach ? 1 : 2;
}

// The view's six planes, from its matrix (each row combination bounds clip space on one side).
struct Frustum {
  std::array<glm::vec4, 6> planes;
  explicit Frustum(const glm::mat4& m) {
    const glm::mat4 t = glm::transpose(m);
    for (int i = 0; i < 3; ++i) {
      planes[static_cast<std::size_t>(2 * i)] = t[3] + t[i];
      planes[static_cast<std::size_t>(2 * i + 1)] = t[3] - t[i];
    }
  }
  // False only when the box lies wholly outside one plane.
  bool sees(Vec3 lo, Vec3 hi) const {
    for (const glm::vec4& p : planes) {
      const Vec3 far(p.x > 0 ? hi.x : lo.x, p.y > 0 ? hi.y : lo.y, p.z > 0 ? hi.z : lo.z);
      if (glm::dot(Vec3(p), far) + p.w < 0.0f) return false;
    }
    return true;
  }
};

}  // namespace

bool WorldDraw::init(std::string& error) {
  program_ = gl::make_program(shaders::kWorldVertex, shaders::kWorldFragment, error);
  const std::string ground = std::string(shaders::kGroundDefine) + shaders::kWorldFragment;
  const std::string flat = std::string(shaders::kFlatDefine) + shaders::kWorldFragment;
  ground_program_ = program_ ? gl::make_program(shaders::kWorldVertex, ground.c_str(), error) : 0;
  flat_program_ = ground_program_ ? gl::make_program(shaders::kWorldVertex, flat.c_str(), error) : 0;
  sky_program_ = flat_program_ ? gl::make_program(shaders::kSkyVertex, shaders::kSkyFragment, error) : 0;
  if (!sky_program_) return false;
  auto uniforms = [](GLuint program) {
    auto at = [&](const char* name) { return glGetUniformLocation(program, name); };
    return Uniforms{at("u_view_proj"), at("u_light_view_proj"), at("u_eye"),       at("u_zenith"),
                    at("u_horizon"),   at("u_sun_dir"),         at("u_sun_color"), at("u_ground"),
                    at("u_sky_light"), at("u_ambient"),         at("u_fog"),       at("u_snow"),
                    at("u_shadows"),   at("u_shadow_map")};
  };
  u_ = uniforms(program_);
  ground_u_ = uniforms(ground_program_);
  flat_u_ = uniforms(flat_program_);
  if (!init_shadows(error) || !init_particles(error) || !target_.init(error)) return false;
  glGenVertexArrays(1, &sky_vao_);
  for (std::size_t k = 0; k < kMeshKinds; ++k) {
    shapes_[k] = make_mesh(static_cast<MeshKind>(k));
    far_shapes_[k] = make_far_mesh(static_cast<MeshKind>(k));
    const MeshData& data = shapes_[k];
    Mesh& m = meshes_[k];
    glGenBuffers(1, &m.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &m.indices);
    m.count = static_cast<GLsizei>(data.indices.size());
    make_vao(m, m.view);
    // The element buffer is bound while the first VAO records it; the second records it too.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    make_vao(m, m.casters);
    glBindVertexArray(0);
  }
  return true;
}

// Leaves the VAO bound, so the caller may fill the element buffer it recorded.
void WorldDraw::make_vao(const Mesh& mesh, Batch& batch) {
  glGenVertexArrays(1, &batch.vao);
  glBindVertexArray(batch.vao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                        reinterpret_cast<const void*>(3 * sizeof(float)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
  glGenBuffers(1, &batch.instances);
  glBindBuffer(GL_ARRAY_BUFFER, batch.instances);
  for (GLuint i = 0; i < 6; ++i) {
    glEnableVertexAttribArray(2 + i);
    glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<const void*>(static_cast<std::size_t>(i) * 4 * sizeof(float)));
    glVertexAttribDivisor(2 + i, 1);
  }
}

void WorldDraw::prepare_terrains(Engine& engine) {
  for (TerrainGpu& t : terrains_) t.shown = false;
  float floor = 0.0f;
  bool any = false;
  int shown = 0;
  glm::vec2 hole_lo(1.0f), hole_hi(0.0f);
  list_.set_route(nullptr, 0.0f);
  list_.set_level_seed(0);
  engine.grounds().each_shown([&](const Terrain& terrain, const HeightField& field) {
    const ObjectId id = terrain.game_object().id();
    auto it =
        std::find_if(terrains_.begin(), terrains_.end(), [&](const TerrainGpu& t) { return t.id == id; });
    if (it == terrains_.end()) {
      // Once per terrain: the road's middle line and the mesh, then the buffers.
      std::vector<Vec3> road;
      float width = 0.0f;
      if (const Route* route = terrain.route.get()) {
        road = route->world_points();
        width = route->width;
      }
      const TerrainMesh mesh = make_terrain_mesh(field, terrain, road, width);
      TerrainGpu t;
      t.road = std::move(road);
      t.road_width = width;
      t.id = id;
      t.lowest = mesh.lowest;
      t.chunks = mesh.chunks;
      for (const TerrainMesh::Chunk& c : t.chunks) {
        t.lo = glm::min(t.lo, glm::vec2(c.lo.x, c.lo.z));
        t.hi = glm::max(t.hi, glm::vec2(c.hi.x, c.hi.z));
      }
      glGenVertexArrays(1, &t.vao);
      glBindVertexArray(t.vao);
      glGenBuffers(1, &t.vertices);
      glBindBuffer(GL_ARRAY_BUFFER, t.vertices);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(float)),
                   mesh.vertices.data(), GL_STATIC_DRAW);
      constexpr GLsizei stride = TerrainMesh::kFloats * sizeof(float);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(3 * sizeof(float)));
      glEnableVertexAttribArray(8);
      glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(6 * sizeof(float)));
      glGenBuffers(1, &t.indices);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, t.indices);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                   mesh.indices.data(), GL_STATIC_DRAW);
      glBindVertexArray(0);
      terrains_.push_back(t);
      it = terrains_.end() - 1;
    }
    it->shown = true;
    if (!any) {
      if (!it->road.empty()) list_.set_route(&it->road, it->road_width);
      list_.set_level_seed(static_cast<uint32_t>(terrain.seed));
    }
    floor = any ? std::min(floor, it->lowest) : it->lowest;
    any = true;
    hole_lo = it->lo;
    hole_hi = it->hi;
    ++shown;
  });
  // The flat ground leaves a hole under a terrain where only one is shown (the scenes show one a level).
  if (shown == 1)
    list_.set_ground_hole(hole_lo, hole_hi);
  else
    list_.set_ground_hole(glm::vec2(1.0f), glm::vec2(0.0f));
  // The flat ground beyond a terrain lies under its lowest point, so it never shows through a hollow.
  ground_floor_ = any ? std::min(floor - 0.3f, -0.02f) : -0.02f;
  list_.set_ground_floor(ground_floor_);
}

void WorldDraw::draw_terrains(const glm::mat4& view_proj, Vec3 eye) {
  const Frustum view(view_proj);
  // A terrain is drawn with a single instance (its placement is in its vertices), a draw for each
  // run of neighbouring chunks in view.
  place_at_origin();
  for (const TerrainGpu& t : terrains_) {
    if (!t.shown) continue;
    glBindVertexArray(t.vao);
    glVertexAttrib4f(6, 1.0f, 1.0f, 1.0f, 1.0f);
    glVertexAttrib4f(7, static_cast<float>(shaders::kGround), 0.0f, 0.0f, 0.0f);
    uint32_t first = 0, count = 0;
    auto flush = [&] {
      if (count == 0) return;
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(static_cast<std::size_t>(first) * sizeof(uint32_t)));
      ++draw_calls_;
      count = 0;
    };
    // A level at a time, so neighbours at one level make one draw.
    for (std::size_t level = 0; level < TerrainMesh::kLevels; ++level) {
      for (const TerrainMesh::Chunk& c : t.chunks) {
        if (level_of(c, eye) != level || !view.sees(c.lo, c.hi)) continue;
        if (count > 0 && first + count != c.first[level]) flush();
        if (count == 0) first = c.first[level];
        count += c.count[level];
      }
      flush();
    }
  }
}

void WorldDraw::drop(PlantTileGpu& t) {
  glDeleteVertexArrays(1, &t.vao);
  glDeleteBuffers(1, &t.vertices);
  glDeleteBuffers(1, &t.indices);
  t = PlantTileGpu{};
}

void WorldDraw::bake(Engine& engine, PlantTileGpu& t) {
  bake_pieces_.clear();
  list_.plants_in(engine, t.tile, t.snow, bake_pieces_);
  bake_vertices_.clear();
  bake_indices_.clear();
  constexpr std::size_t kFloats = 14;  // position, normal, colour, parameters
  for (const Instance& piece : bake_pieces_) {
    const MeshData& shape = (t.far ? far_shapes_ : shapes_)[static_cast<std::size_t>(piece.params[3])];
    const glm::mat4 model = glm::make_mat4(piece.model);
    const glm::mat3 linear(model);
    // As the vertex shader turns normals: each axis divided by its squared scale.
    const Vec3 inverse_scale2(1.0f / glm::dot(linear[0], linear[0]), 1.0f / glm::dot(linear[1], linear[1]),
                              1.0f / glm::dot(linear[2], linear[2]));
    const auto base = static_cast<uint32_t>(bake_vertices_.size() / kFloats);
    for (std::size_t v = 0; v + 5 < shape.vertices.size(); v += 6) {
      const Vec3 p =
          Vec3(model * glm::vec4(shape.vertices[v], shape.vertices[v + 1], shape.vertices[v + 2], 1.0f));
      const Vec3 n =
          glm::normalize(linear * (Vec3(shape.vertices[v + 3], shape.vertices[v + 4], shape.vertices[v + 5]) *
                                   inverse_scale2));
      bake_vertices_.insert(bake_vertices_.end(),
                            {p.x, p.y, p.z, n.x, n.y, n.z, piece.color[0], piece.color[1], piece.color[2],
                             piece.color[3], piece.params[0], 0.0f, 0.0f, 0.0f});
    }
    for (uint16_t i : shape.indices) bake_indices_.push_back(base + i);
  }
  t.lo = Vec3(1e30f);
  t.hi = Vec3(-1e30f);
  for (std::size_t v = 0; v < bake_vertices_.size(); v += kFloats) {
    const Vec3 p(bake_vertices_[v], bake_vertices_[v + 1], bake_vertices_[v + 2]);
    t.lo = glm::min(t.lo, p);
    t.hi = glm::max(t.hi, p);
  }
  t.pieces = bake_pieces_.size();
  t.count = static_cast<GLsizei>(bake_indices_.size());
  if (t.vao == 0) {
    glGenVertexArrays(1, &t.vao);
    glGenBuffers(1, &t.vertices);
    glGenBuffers(1, &t.indices);
  }
  glBindVertexArray(t.vao);
  glBindBuffer(GL_ARRAY_BUFFER, t.vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bake_vertices_.size() * sizeof(float)),
               bake_vertices_.data(), GL_STATIC_DRAW);
  constexpr GLsizei stride = kFloats * sizeof(float);
  const auto at = [](std::size_t floats) { return reinterpret_cast<const void*>(floats * sizeof(float)); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(3));
  glEnableVertexAttribArray(6);
  glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, at(6));
  glEnableVertexAttribArray(7);
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, at(10));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, t.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(bake_indices_.size() * sizeof(uint32_t)),
               bake_indices_.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
}

void WorldDraw::prepare_plants(Engine& engine, bool snow, Vec3 target, Vec3 eye) {
  ++frame_;
  plants_shown_.clear();
  // The kept tiles are a few dozen: a plain search beats keeping an index of them.
  for (const PlantTile& tile : list_.plant_tiles()) {
    auto it = std::find_if(plants_.begin(), plants_.end(),
                           [&](const PlantTileGpu& t) { return t.vao != 0 && t.tile == tile; });
    glm::vec2 lo, hi;
    WorldList::tile_bounds(tile, lo, hi);
    const glm::vec2 from(eye.x, eye.z);
    const float d = glm::distance(glm::clamp(from, lo, hi), from);
    const bool fresh = it == plants_.end();
    if (fresh) {
      it = std::find_if(plants_.begin(), plants_.end(), [](const PlantTileGpu& t) { return t.vao == 0; });
      if (it == plants_.end()) it = plants_.insert(plants_.end(), PlantTileGpu{});
      it->tile = tile;
    }
    const bool far = !fresh && it->far ? d >= kPlantNear : d > kPlantFar;
    if (fresh || it->snow != snow || it->far != far) {
      it->snow = snow;
      it->far = far;
      bake(engine, *it);
    }
    it->seen = frame_;
    plants_shown_.push_back(static_cast<std::size_t>(it - plants_.begin()));
  }
  // Tiles left well behind are dropped (their slots reused), so a long drive keeps a few dozen.
  constexpr float span = kScatterCell * kPlantTileCells;
  const glm::vec2 at(target.x, target.z);
  for (PlantTileGpu& t : plants_) {
    if (t.vao == 0 || t.seen == frame_) continue;
    glm::vec2 lo, hi;
    WorldList::tile_bounds(t.tile, lo, hi);
    if (glm::distance(glm::clamp(at, lo, hi), at) > kPlantKeep + span) drop(t);
  }
}

void WorldDraw::draw_plants(const glm::mat4* view_proj, Vec3 centre) {
  const bool casters = view_proj == nullptr;
  const Frustum view(casters ? glm::mat4(1.0f) : *view_proj);
  // A tile's placement is in its vertices: one draw with a single instance.
  place_at_origin();
  const glm::vec2 c(centre.x, centre.z);
  for (std::size_t i : plants_shown_) {
    const PlantTileGpu& t = plants_[i];
    if (t.count == 0) continue;
    if (casters) {
      const glm::vec2 lo(t.lo.x, t.lo.z), hi(t.hi.x, t.hi.z);
      if (glm::any(glm::greaterThan(lo, c + kShadowReach + 8.0f)) ||
          glm::any(glm::lessThan(hi, c - kShadowReach - 8.0f)))
        continue;
    } else {
      if (!view.sees(t.lo, t.hi)) continue;
      instances_ += t.pieces;
    }
    glBindVertexArray(t.vao);
    glDrawElements(GL_TRIANGLES, t.count, GL_UNSIGNED_INT, nullptr);
    ++draw_calls_;
  }
}

void WorldDraw::forget_world() {
  for (PlantTileGpu& t : plants_)
    if (t.vao != 0) drop(t);
  plants_.clear();
  plants_shown_.clear();
  for (TerrainGpu& t : terrains_) {
    glDeleteVertexArrays(1, &t.vao);
    glDeleteBuffers(1, &t.vertices);
    glDeleteBuffers(1, &t.indices);
  }
  terrains_.clear();
  snow_scene_.clear();
  snow_env_ = ObjectId{};
  list_.forget_world();
  list_.set_route(nullptr, 0.0f);
  particles_ = Particles{};
}

bool WorldDraw::init_particles(std::string& error) {
  particle_program_ = gl::make_program(shaders::kParticleVertex, shaders::kParticleFragment, error);
  if (!particle_program_) return false;
  glGenVertexArrays(1, &particle_vao_);
  glBindVertexArray(particle_vao_);
  const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glGenBuffers(1, &particle_corners_);
  glBindBuffer(GL_ARRAY_BUFFER, particle_corners_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glGenBuffers(1, &particle_instances_);
  glBindBuffer(GL_ARRAY_BUFFER, particle_instances_);
  for (GLuint i = 0; i < 2; ++i) {
    glEnableVertexAttribArray(1 + i);
    glVertexAttribPointer(1 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Particles::Drawn),
                          reinterpret_cast<const void*>(static_cast<std::size_t>(i) * 4 * sizeof(float)));
    glVertexAttribDivisor(1 + i, 1);
  }
  glBindVertexArray(0);
  return true;
}

void WorldDraw::draw_particles(const glm::mat4& view_proj, const CameraView& camera, const SkyLook& look) {
  const std::size_t n = particles_.drawn(puffs_);
  if (n == 0) return;
  glUseProgram(particle_program_);
  auto at = [&](const char* name) { return glGetUniformLocation(particle_program_, name); };
  glUniformMatrix4fv(at("u_view_proj"), 1, GL_FALSE, glm::value_ptr(view_proj));
  // Facing the camera: its right and up in the world.
  const Vec3 forward = glm::normalize(camera.target - camera.eye);
  const Vec3 right = glm::normalize(glm::cross(forward, kUp)), up = glm::cross(right, forward);
  glUniform3f(at("u_right"), right.x, right.y, right.z);
  glUniform3f(at("u_up"), up.x, up.y, up.z);
  glUniform3f(at("u_eye"), camera.eye.x, camera.eye.y, camera.eye.z);
  glUniform1f(at("u_fog"), look.fog);
  set_sky_uniforms(particle_program_, look, camera.eye);
  glBindVertexArray(particle_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, particle_instances_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(Particles::Drawn)), puffs_.data(),
               GL_STREAM_DRAW);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(n));
  ++draw_calls_;
}

bool WorldDraw::init_shadows(std::string& error) {
  depth_program_ = gl::make_program(shaders::kDepthVertex, shaders::kDepthFragment, error);
  if (!depth_program_) return false;
  depth_light_ = glGetUniformLocation(depth_program_, "u_light_view_proj");
  glGenTextures(1, &shadow_map_);
  glBindTexture(GL_TEXTURE_2D, shadow_map_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  // Compared in the sampler, with linear filtering: each tap is already a 2x2 blend.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &shadow_fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_map_, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) error = "the shadow map's framebuffer is incomplete on this GL";
  return complete;
}

glm::mat4 WorldDraw::light_view_proj(Vec3 centre, Vec3 sun) const {
  const Vec3 up = std::abs(sun.y) > 0.99f ? kForward : kUp;
  const glm::mat4 view = glm::lookAt(centre + sun * 120.0f, centre, up);
  glm::mat4 proj = glm::ortho(-kShadowReach, kShadowReach, -kShadowReach, kShadowReach, 1.0f, 260.0f);
  const glm::vec4 origin = proj * view * glm::vec4(0, 0, 0, 1) * (kShadowSize * 0.5f);
  const glm::vec4 snapped = glm::round(origin);
  proj[3][0] += (snapped.x - origin.x) * 2.0f / kShadowSize;
  proj[3][1] += (snapped.y - origin.y) * 2.0f / kShadowSize;
  return proj * view;
}

void WorldDraw::draw_shadow_map(const glm::mat4& light, Vec3 centre) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
  glViewport(0, 0, kShadowSize, kShadowSize);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  glUseProgram(depth_program_);
  glUniformMatrix4fv(depth_light_, 1, GL_FALSE, glm::value_ptr(light));
  for (std::size_t k = 0; k < kMeshKinds; ++k) draw_uploaded(meshes_[k], meshes_[k].casters);
  draw_plants(nullptr, centre);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer());
}

bool WorldDraw::snow_ground(Engine& engine, const SkyLook& look) {
  if (look.snow) return true;
  if (engine.scene_name() != snow_scene_) {
    // Looked up once a scene: the lookup by name scans.
    snow_scene_ = engine.scene_name();
    const GameObject* env = engine.find_by_name("EnvSnow");
    snow_env_ = env ? env->id() : ObjectId{};
  }
  const GameObject* env = engine.get(snow_env_);
  return env && env->shown();
}

void WorldDraw::upload(Batch& batch, const std::vector<Instance>& list) {
  batch.uploaded = static_cast<GLsizei>(list.size());
  if (list.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, batch.instances);
  // Orphaned and refilled each frame: the driver need not wait for last frame's draw to finish.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(Instance)), list.data(),
               GL_STREAM_DRAW);
}

void WorldDraw::draw_uploaded(const Mesh& mesh, const Batch& batch) {
  if (batch.uploaded == 0) return;
  glBindVertexArray(batch.vao);
  glDrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_SHORT, nullptr, batch.uploaded);
  ++draw_calls_;
}

void WorldDraw::gather_casters(Vec3 centre) {
  // Only what stands within the map's reach (and a margin for tall things) casts; the flat ground and
  // roads only receive.
  const float reach = kShadowReach + 12.0f;
  for (std::size_t k = 0; k < kMeshKinds; ++k) {
    std::vector<Instance>& out = casters_[k];
    out.clear();
    if (static_cast<MeshKind>(k) == MeshKind::kPlane) continue;
    for (const Instance& i : list_.opaque(static_cast<MeshKind>(k)))
      if (std::abs(i.model[12] - centre.x) < reach && std::abs(i.model[14] - centre.z) < reach)
        out.push_back(i);
  }
}

void WorldDraw::set_sky_uniforms(GLuint program, const SkyLook& look, Vec3 eye) {
  auto v3 = [&](const char* name, Vec3 v) {
    glUniform3f(glGetUniformLocation(program, name), v.x, v.y, v.z);
  };
  v3("u_zenith", to_linear(look.zenith));
  v3("u_horizon", to_linear(look.horizon));
  v3("u_sun_dir", look.sun_dir);
  v3("u_sun_color", look.sun_color);
  v3("u_eye", eye);
}

float WorldDraw::sky_bottom(const glm::mat4& view_proj, const CameraView& camera) const {
  // The lowest the sky can show is over the far edge of the flat ground (which reaches 1.4 km at
  // least each way from the view's target); with the camera unrolled, that edge is level across the
  // screen.
  const Vec3 forward = camera.target - camera.eye;
  const glm::vec2 level(forward.x, forward.z);
  if (glm::length(level) < 1e-4f) return -1.0f;
  const glm::vec2 d = glm::normalize(level) * 1400.0f;
  const glm::vec4 clip = view_proj * glm::vec4(camera.eye.x + d.x, ground_floor_, camera.eye.z + d.y, 1.0f);
  const float y = clip.y / clip.w - 0.02f;
  if (!(clip.w > 1e-3f) || !std::isfinite(y)) return -1.0f;
  return std::clamp(y, -1.0f, 1.0f);
}

void WorldDraw::set_world_uniforms(GLuint program, const Uniforms& u, const Lighting& l) {
  const SkyLook& look = *l.look;
  glUseProgram(program);
  glUniformMatrix4fv(u.view_proj, 1, GL_FALSE, glm::value_ptr(*l.view_proj));
  set_sky_uniforms(program, look, l.eye);
  const Vec3 ground = to_linear(look.ground),
             sky_light = to_linear(glm::mix(look.horizon, look.zenith, 0.5f));
  glUniform3f(u.ground, ground.x, ground.y, ground.z);
  glUniform3f(u.sky_light, sky_light.x, sky_light.y, sky_light.z);
  glUniform1f(u.ambient, look.ambient);
  glUniform1f(u.fog, look.fog);
  glUniform1i(u.snow, look.snow ? 1 : 0);
  glUniform1i(u.shadows, l.shadows ? 1 : 0);
  glUniformMatrix4fv(u.light_view_proj, 1, GL_FALSE, glm::value_ptr(*l.light));
  glUniform1i(u.shadow_map, 1);
}

void WorldDraw::draw(Engine& engine, const CameraView& camera, int width, int height) {
  SkyLook look = sky_look(engine.sky().get());
  look.snow = snow_ground(engine, look);
  if (camera.ground) prepare_terrains(engine);
  list_.set_plant_reach(detail_.plants);
  list_.collect(engine, camera, look.snow, detail_.particles ? &particles_ : nullptr);
  const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
  // The game's world is left-handed (x right, y up, z forward: a vehicle steered right turns towards
  // +x), glm's view right-handed, which would put +x on the left of the screen and show every turn
  // mirrored. Mirroring x in view space shows the world as the game means it (the minimap and the
  // interface already put +x on the right).
  const glm::mat4 view_proj = glm::perspective(glm::radians(camera.fov_degrees), aspect, kNear, kFar) *
                              glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f)) *
                              glm::lookAt(camera.eye, camera.target, kUp);
  draw_calls_ = 0;
  instances_ = 0;

  const bool shadows = detail_.shadows && camera.ground;
  const Vec3 centre = list_.has_player() ? list_.player() : camera.target;
  prepare_plants(engine, look.snow, camera.target, camera.eye);
  const glm::mat4 light = light_view_proj(centre, look.sun_dir);
  if (shadows) {
    gather_casters(centre);
    for (std::size_t k = 0; k < kMeshKinds; ++k) upload(meshes_[k].casters, casters_[k]);
    draw_shadow_map(light, centre);
  }
  for (std::size_t k = 0; k < kMeshKinds; ++k)
    upload(meshes_[k].view, list_.opaque(static_cast<MeshKind>(k)));

  const bool scaled = detail_.scale < 1.0f;
  if (scaled)
    target_.bind(ScaledTarget::scaled(width, detail_.scale), ScaledTarget::scaled(height, detail_.scale));
  glViewport(0, 0, scaled ? ScaledTarget::scaled(width, detail_.scale) : width,
             scaled ? ScaledTarget::scaled(height, detail_.scale) : height);
  // What the sky leaves below the horizon, should anything there be bare, is the horizon's colour.
  glClearColor(look.horizon.x, look.horizon.y, look.horizon.z, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  // The view's mirrored x (above) turns every triangle's winding: clockwise faces the eye now, so the
  // shader's two-sided lighting (gl_FrontFacing) keeps the outside of a shape lit.
  glFrontFace(GL_CW);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);

  const Lighting lighting{&view_proj, &light, &look, camera.eye, shadows};
  set_world_uniforms(flat_program_, flat_u_, lighting);
  set_world_uniforms(ground_program_, ground_u_, lighting);
  set_world_uniforms(program_, u_, lighting);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadow_map_);
  glActiveTexture(GL_TEXTURE0);
  // Near to far, so the depth test spares the ground's costly fragments under what stands on it: the
  // things, the terrains, then the flat ground (the plane's list: it and the flat roads) under them.
  for (std::size_t k = 0; k < kMeshKinds; ++k)
    if (static_cast<MeshKind>(k) != MeshKind::kPlane) draw_uploaded(meshes_[k], meshes_[k].view);
  draw_plants(&view_proj, centre);
  glUseProgram(ground_program_);
  if (camera.ground) draw_terrains(view_proj, camera.eye);
  const std::size_t plane = static_cast<std::size_t>(MeshKind::kPlane);
  glUseProgram(flat_program_);
  draw_uploaded(meshes_[plane], meshes_[plane].view);
  // The sky after the opaque world, at the far plane: it shades only what nothing covered.
  glDepthMask(GL_FALSE);
  glUseProgram(sky_program_);
  set_sky_uniforms(sky_program_, look, camera.eye);
  const glm::mat4 inverse = glm::inverse(view_proj);
  glUniformMatrix4fv(glGetUniformLocation(sky_program_, "u_inverse_view_proj"), 1, GL_FALSE,
                     glm::value_ptr(inverse));
  glUniform1f(glGetUniformLocation(sky_program_, "u_bottom"),
              camera.ground ? sky_bottom(view_proj, camera) : -1.0f);
  glBindVertexArray(sky_vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++draw_calls_;
  // See-through shapes (finish volumes, glass) over the opaque ones, without hiding each other.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (std::size_t k = 0; k < kMeshKinds; ++k) {
    upload(meshes_[k].view, list_.clear(static_cast<MeshKind>(k)));
    glUseProgram(k == plane ? flat_program_ : program_);
    draw_uploaded(meshes_[k], meshes_[k].view);
  }
  if (detail_.particles) draw_particles(view_proj, camera, look);
  glFrontFace(GL_CCW);
  instances_ += list_.instances();
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  if (scaled) target_.present(width, height);
}

}  // namespace convoy
