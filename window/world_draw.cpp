/*
 * Sorts the visible objects into per-shape instance lists, opaque and see-through, then draws each
 * non-empty list with one instanced call. The shape's enum value indexes the meshes and both sets
 * of lists, which ties them together. A successful init must come before the first draw, with a GL
 * context current. Since draw clears the colour and depth buffers, anything meant to appear on top
 * has to be drawn after it.
 */
#include "window/world_draw.h"

#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "runtime/engine.h"
#include "window/meshes.h"

namespace convoy {

namespace {

// A vertex attribute holds at most four floats, so the model matrix arrives as four columns.
// Scaling changes the length of the normal, which is why the fragment shader normalizes it again.
const char* kVertex = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_m0;
layout(location = 3) in vec4 a_m1;
layout(location = 4) in vec4 a_m2;
layout(location = 5) in vec4 a_m3;
layout(location = 6) in vec4 a_color;
uniform mat4 u_view_proj;
out vec3 v_normal;
out vec4 v_color;
void main() {
  mat4 model = mat4(a_m0, a_m1, a_m2, a_m3);
  v_normal = mat3(model) * a_normal;
  v_color = a_color;
  gl_Position = u_view_proj * model * vec4(a_pos, 1.0);
}
)";

const char* kFragment = R"(
in vec3 v_normal;
in vec4 v_color;
uniform vec3 u_sun;
layout(location = 0) out vec4 o_color;
void main() {
  float light = 0.45 + 0.55 * max(dot(normalize(v_normal), u_sun), 0.0);
  o_color = vec4(v_color.rgb * light, v_color.a);
}
)";

// Large enough to reach the horizon of any level; the far plane is beyond it.
constexpr float kGroundSize = 3000.0f;
const Color kGround{0.42f, 0.47f, 0.33f, 1.0f};

}  // namespace

// Matching is case-sensitive and the first hit wins, so a name with both "Dusk" and "Night" gives
// dusk. A null material gets the day colour.
Color sky_color(const Material* sky) {
  // The conditional yields a temporary string in both cases; binding it to a const reference keeps
  // it alive until the function returns.
  const std::string& name = sky ? sky->name : std::string();
  if (name.find("Dusk") != std::string::npos) return {0.93f, 0.62f, 0.45f, 1.0f};
  if (name.find("Snow") != std::string::npos) return {0.82f, 0.87f, 0.92f, 1.0f};
  if (name.find("Night") != std::string::npos) return {0.08f, 0.10f, 0.20f, 1.0f};
  return {0.53f, 0.76f, 0.95f, 1.0f};
}

bool WorldDraw::init(std::string& error) {
  program_ = gl::make_program(kVertex, kFragment, error);
  if (!program_) return false;
  view_proj_ = glGetUniformLocation(program_, "u_view_proj");
  sun_ = glGetUniformLocation(program_, "u_sun");
  for (std::size_t s = 0; s < kShapes; ++s) {
    const MeshData data = make_mesh(static_cast<Renderer::Shape>(s));
    Mesh& m = meshes_[s];
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // Vertices are six interleaved floats, position then normal, so make_mesh must produce that
    // layout.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glGenBuffers(1, &m.indices);
    // The index buffer binding is stored in the vertex array, so it has to happen while m.vao is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    m.count = static_cast<GLsizei>(data.indices.size());
    glGenBuffers(1, &m.instances);
    glBindBuffer(GL_ARRAY_BUFFER, m.instances);
    // Locations 2 to 5 take the matrix columns and 6 the colour, at byte offsets 0, 16, 32, 48 and
    // 64. That works only while Instance keeps model directly followed by color.
    for (GLuint i = 0; i < 5; ++i) {
      glEnableVertexAttribArray(2 + i);
      glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<const void*>(static_cast<std::size_t>(i) * 4 * sizeof(float)));
      // Advances these attributes once per instance instead of once per vertex.
      glVertexAttribDivisor(2 + i, 1);
    }
    glBindVertexArray(0);
  }
  return true;
}

void WorldDraw::upload_and_draw(Mesh& mesh, const std::vector<Instance>& list) {
  // An unused shape costs no draw call and is not counted.
  if (list.empty()) return;
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
  // Orphaned and refilled each frame: the driver need not wait for last frame's draw to finish.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(Instance)), list.data(),
               GL_STREAM_DRAW);
  // The null pointer means offset 0 in the vertex array's index buffer; the index type must match
  // the uint16_t data uploaded in init.
  glDrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_SHORT, nullptr,
                          static_cast<GLsizei>(list.size()));
  ++draw_calls_;
}

void WorldDraw::draw(const Engine& engine, const CameraView& camera, int width, int height) {
  for (auto& l : opaque_) l.clear();
  for (auto& l : clear_) l.clear();
  auto add = [&](Renderer::Shape shape, const glm::mat4& model, const Color& color) {
    Instance inst;
    // glm stores matrices column by column, the order in which the shader rebuilds them.
    std::memcpy(inst.model, glm::value_ptr(model), sizeof inst.model);
    std::memcpy(inst.color, glm::value_ptr(color), sizeof inst.color);
    (color.w < 1.0f ? clear_ : opaque_)[static_cast<std::size_t>(shape)].push_back(inst);
  };
  // The ground follows the camera's target, so its edges stay equally far away as the view
  // travels. Lying slightly below zero keeps it from flickering against surfaces at height 0.
  if (camera.ground)
    add(Renderer::Shape::kPlane,
        glm::scale(glm::translate(glm::mat4(1.0f), Vec3(camera.target.x, -0.02f, camera.target.z)),
                   Vec3(kGroundSize, 1.0f, kGroundSize)),
        kGround);
  engine.for_each_object([&](GameObject& o) {
    if (!o.shown()) return;
    const Renderer* r = o.find<Renderer>();
    if (!r || !r->visible || r->color.w <= 0.0f) return;
    Vec3 p;
    Quat q;
    o.world_pose(p, q);
    // A plane's own y size is ignored: a zero there would flatten the matrix and reduce a normal
    // along y to nothing.
    const Vec3 size = r->shape == Renderer::Shape::kPlane ? Vec3(r->size.x, 1.0f, r->size.z) : r->size;
    // The centre is an offset in the object's own axes, rotated but not scaled by size. At (10, 0,
    // 0), turned 90 degrees about y, a centre of (0, 0, 2) puts the shape at (12, 0, 0).
    add(r->shape, glm::scale(glm::translate(glm::mat4(1.0f), p + q * r->center) * glm::mat4_cast(q), size),
        r->color);
  });

  const Color sky = sky_color(engine.sky().get());
  glViewport(0, 0, width, height);
  glClearColor(sky.x, sky.y, sky.z, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  // Both sides of a triangle are drawn, so the winding of the meshes does not matter.
  glDisable(GL_CULL_FACE);
  glUseProgram(program_);
  // A window of zero height would otherwise divide by zero.
  const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
  const glm::mat4 view_proj = glm::perspective(glm::radians(camera.fov_degrees), aspect, 0.3f, 2500.0f) *
                              glm::lookAt(camera.eye, camera.target, kUp);
  glUniformMatrix4fv(view_proj_, 1, GL_FALSE, glm::value_ptr(view_proj));
  const Vec3 sun = glm::normalize(Vec3(0.4f, 0.8f, -0.35f));
  glUniform3f(sun_, sun.x, sun.y, sun.z);
  draw_calls_ = 0;
  instances_ = 0;
  glDisable(GL_BLEND);
  for (std::size_t s = 0; s < kShapes; ++s) {
    upload_and_draw(meshes_[s], opaque_[s]);
    instances_ += opaque_[s].size();
  }
  // See-through shapes (finish volumes, glass) over the opaque ones, without hiding each other.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Depth testing stays on, so nearer opaque shapes still cover these; only the writes stop.
  glDepthMask(GL_FALSE);
  for (std::size_t s = 0; s < kShapes; ++s) {
    upload_and_draw(meshes_[s], clear_[s]);
    instances_ += clear_[s].size();
  }
  // glClear obeys the depth mask, so leaving it off would keep this frame's depths in the buffer
  // at the next clear.
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

}  // namespace convoy
