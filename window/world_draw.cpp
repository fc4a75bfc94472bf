#include "window/world_draw.h"

#include <algorithm>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "runtime/engine.h"
#include "window/world_shaders.h"

namespace convoy {

namespace {

constexpr float kNear = 0.3f, kFar = 2500.0f;

}  // namespace

bool WorldDraw::init(std::string& error) {
  program_ = gl::make_program(shaders::kWorldVertex, shaders::kWorldFragment, error);
  sky_program_ = program_ ? gl::make_program(shaders::kSkyVertex, shaders::kSkyFragment, error) : 0;
  if (!program_ || !sky_program_) return false;
  auto at = [&](const char* name) { return glGetUniformLocation(program_, name); };
  u_ = {at("u_view_proj"), at("u_light_view_proj"), at("u_eye"),       at("u_zenith"),  at("u_horizon"),
        at("u_sun_dir"),   at("u_sun_color"),       at("u_ground"),    at("u_ambient"), at("u_fog"),
        at("u_snow"),      at("u_shadows"),         at("u_shadow_map")};
  glGenVertexArrays(1, &sky_vao_);
  for (std::size_t k = 0; k < kMeshKinds; ++k) {
    const MeshData data = make_mesh(static_cast<MeshKind>(k));
    Mesh& m = meshes_[k];
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glGenBuffers(1, &m.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    m.count = static_cast<GLsizei>(data.indices.size());
    glGenBuffers(1, &m.instances);
    glBindBuffer(GL_ARRAY_BUFFER, m.instances);
    for (GLuint i = 0; i < 6; ++i) {
      glEnableVertexAttribArray(2 + i);
      glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<const void*>(static_cast<std::size_t>(i) * 4 * sizeof(float)));
      glVertexAttribDivisor(2 + i, 1);
    }
    glBindVertexArray(0);
  }
  return true;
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

void WorldDraw::upload_and_draw(Mesh& mesh, const std::vector<Instance>& list) {
  if (list.empty()) return;
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
  // Orphaned and refilled each frame: the driver need not wait for last frame's draw to finish.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(Instance)), list.data(),
               GL_STREAM_DRAW);
  glDrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_SHORT, nullptr,
                          static_cast<GLsizei>(list.size()));
  ++draw_calls_;
}

void WorldDraw::set_sky_uniforms(GLuint program, const SkyLook& look, Vec3 eye) {
  auto v3 = [&](const char* name, Vec3 v) {
    glUniform3f(glGetUniformLocation(program, name), v.x, v.y, v.z);
  };
  v3("u_zenith", look.zenith);
  v3("u_horizon", look.horizon);
  v3("u_sun_dir", look.sun_dir);
  v3("u_sun_color", look.sun_color);
  v3("u_eye", eye);
}

void WorldDraw::draw(Engine& engine, const CameraView& camera, int width, int height) {
  SkyLook look = sky_look(engine.sky().get());
  look.snow = snow_ground(engine, look);
  list_.collect(engine, camera, look.snow);
  const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
  const glm::mat4 view_proj = glm::perspective(glm::radians(camera.fov_degrees), aspect, kNear, kFar) *
                              glm::lookAt(camera.eye, camera.target, kUp);
  draw_calls_ = 0;
  instances_ = 0;

  glViewport(0, 0, width, height);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  // The sky first, without depth, so everything drawn after stands in front of it.
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glUseProgram(sky_program_);
  set_sky_uniforms(sky_program_, look, camera.eye);
  const glm::mat4 inverse = glm::inverse(view_proj);
  glUniformMatrix4fv(glGetUniformLocation(sky_program_, "u_inverse_view_proj"), 1, GL_FALSE,
                     glm::value_ptr(inverse));
  glBindVertexArray(sky_vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++draw_calls_;
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);

  glUseProgram(program_);
  glUniformMatrix4fv(u_.view_proj, 1, GL_FALSE, glm::value_ptr(view_proj));
  set_sky_uniforms(program_, look, camera.eye);
  glUniform3f(u_.ground, look.ground.x, look.ground.y, look.ground.z);
  glUniform1f(u_.ambient, look.ambient);
  glUniform1f(u_.fog, look.fog);
  glUniform1i(u_.snow, look.snow ? 1 : 0);
  glUniform1i(u_.shadows, 0);
  for (std::size_t k = 0; k < kMeshKinds; ++k)
    upload_and_draw(meshes_[k], list_.opaque(static_cast<MeshKind>(k)));
  // See-through shapes (finish volumes, glass) over the opaque ones, without hiding each other.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (std::size_t k = 0; k < kMeshKinds; ++k)
    upload_and_draw(meshes_[k], list_.clear(static_cast<MeshKind>(k)));
  instances_ = list_.instances();
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

}  // namespace convoy
