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
  if (!init_shadows(error)) return false;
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

void WorldDraw::draw_shadow_map(const glm::mat4& light) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
  glViewport(0, 0, kShadowSize, kShadowSize);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  glUseProgram(depth_program_);
  glUniformMatrix4fv(depth_light_, 1, GL_FALSE, glm::value_ptr(light));
  // What stands casts; the flat ground and roads only receive.
  for (std::size_t k = 0; k < kMeshKinds; ++k)
    if (static_cast<MeshKind>(k) != MeshKind::kPlane) draw_uploaded(meshes_[k]);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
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

void WorldDraw::upload(Mesh& mesh, const std::vector<Instance>& list) {
  mesh.uploaded = static_cast<GLsizei>(list.size());
  if (list.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
  // Orphaned and refilled each frame: the driver need not wait for last frame's draw to finish.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(Instance)), list.data(),
               GL_STREAM_DRAW);
}

void WorldDraw::draw_uploaded(const Mesh& mesh) {
  if (mesh.uploaded == 0) return;
  glBindVertexArray(mesh.vao);
  glDrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_SHORT, nullptr, mesh.uploaded);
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

  const bool shadows = detail_.shadows && camera.ground;
  const glm::mat4 light = light_view_proj(list_.has_player() ? list_.player() : camera.target, look.sun_dir);
  // The opaque lists go up once and serve the shadow map and the view.
  for (std::size_t k = 0; k < kMeshKinds; ++k) upload(meshes_[k], list_.opaque(static_cast<MeshKind>(k)));
  if (shadows) draw_shadow_map(light);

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
  glUniform1i(u_.shadows, shadows ? 1 : 0);
  glUniformMatrix4fv(u_.light_view_proj, 1, GL_FALSE, glm::value_ptr(light));
  glUniform1i(u_.shadow_map, 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadow_map_);
  glActiveTexture(GL_TEXTURE0);
  for (std::size_t k = 0; k < kMeshKinds; ++k) draw_uploaded(meshes_[k]);
  // See-through shapes (finish volumes, glass) over the opaque ones, without hiding each other.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (std::size_t k = 0; k < kMeshKinds; ++k) {
    upload(meshes_[k], list_.clear(static_cast<MeshKind>(k)));
    draw_uploaded(meshes_[k]);
  }
  instances_ = list_.instances();
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace convoy
