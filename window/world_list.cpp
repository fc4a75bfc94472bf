#include "window/world_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "core/bit_mix.h"
#include "runtime/engine.h"
#include "scene/parts/route.h"
#include "window/models.h"
#include "window/scatter.h"
#include "window/world_shaders.h"

namespace convoy {

namespace {

// Large enough to reach the horizon of any level; the far plane is beyond it and fog hides its edge.
constexpr float kGroundSize = 3000.0f;
constexpr float kHoleInset = 1.0f;  // metres
// Scattered plants as far as the fog lets one see them (unless held nearer), and never on or beside a
// road.
constexpr float kScatterRadius = 200.0f;
constexpr float kRoadMargin = 5.0f;
constexpr float kMarkClear = 12.0f;   // around a mission's thing
constexpr float kWayClear = 9.0f;     // beside the way from one to the next
constexpr float kWayLongest = 80.0f;  // further apart, two things are not on one way
constexpr float kSteerDegrees = 28.0f;
constexpr float kSwingDegrees = 32.0f;
constexpr float kStride = 0.9f;  // metres of walking per swing of a leg
// A jump further than this in one frame is a placement (a respawn), not motion.
constexpr float kTeleport = 8.0f;
// Wheels throw dust once faster than this (m/s), a puff per rear wheel every few metres.
constexpr float kDustSpeed = 2.5f;
constexpr float kDustPerMetre = 0.6f;

glm::mat4 placed(Vec3 position, Quat rotation, Vec3 size) {
  return glm::scale(glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation), size);
}

glm::mat4 turn(Vec3 axis, float degrees) { return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), axis); }

bool is_plant(Model::Kind k) { return k == Model::Kind::kTree || k == Model::Kind::kBush; }

// The plants' bounds: the tallest, a tree, stands about 7 m at scale 1.
constexpr float kPlantMiddle = 3.5f, kPlantRadius = 4.0f;
// The widest screen a phone has: the cone must hold the view's corners at any window shape.
constexpr float kWidestAspect = 2.4f;

// The view as a cone about its axis, through the corners of the widest screen: a plant wholly outside
// it (behind the camera or well beside it) cannot show, and the plants are most of what a frame
// draws, each paid for in the vertex stage even where it falls off screen.
struct ViewCone {
  Vec3 eye, axis;
  float half;  // radians
  explicit ViewCone(const CameraView& camera)
      : eye(camera.eye),
        axis(glm::length(camera.target - camera.eye) > 1e-4f ? glm::normalize(camera.target - camera.eye)
                                                             : kForward),
        half(std::atan(std::tan(glm::radians(camera.fov_degrees) * 0.5f) *
                       std::sqrt(1.0f + kWidestAspect * kWidestAspect))) {}
  bool holds(Vec3 centre, float radius) const {
    const Vec3 to = centre - eye;
    const float d = glm::length(to);
    if (d <= radius) return true;
    const float angle = std::acos(std::clamp(glm::dot(to, axis) / d, -1.0f, 1.0f));
    return angle <= half + std::asin(radius / d);
  }
};

}  // namespace

std::size_t WorldList::instances() const {
  std::size_t n = 0;
  for (std::size_t k = 0; k < kMeshKinds; ++k) n += opaque_[k].size() + clear_[k].size();
  return n;
}

void WorldList::add(MeshKind mesh, const glm::mat4& model, const Color& color, int surface, float extra,
                    float extra2) {
  Instance inst;
  std::memcpy(inst.model, glm::value_ptr(model), sizeof inst.model);
  std::memcpy(inst.color, glm::value_ptr(color), sizeof inst.color);
  inst.params[0] = static_cast<float>(surface);
  inst.params[1] = extra;
  inst.params[2] = extra2;
  inst.params[3] = into_ ? static_cast<float>(mesh) : 0.0f;  // a baked piece says its mesh
  if (into_)
    into_->push_back(inst);
  else
    (color.w < 1.0f ? clear_ : opaque_)[static_cast<std::size_t>(mesh)].push_back(inst);
}

void WorldList::add_model(Model::Kind kind, const std::array<Color, 2>& colors, const glm::mat4& root,
                          float moved, float steer_degrees, bool snow, const Springs* springs) {
  const float swing = std::sin(moved / kStride * 3.14159265f) * kSwingDegrees;
  for (const ModelPiece& piece : model_pieces(kind)) {
    Color c;
    switch (piece.paint) {
      case Paint::kMain:
      case Paint::kGlow:
        c = colors[0];
        break;
      case Paint::kSecond:
        c = colors[1];
        break;
      default:
        c = paint_color(piece.paint);
    }
    int surface = shaders::kPaint;
    if (piece.paint == Paint::kGlow || piece.paint == Paint::kLamp) surface = shaders::kGlow;
    if (is_plant(kind) && piece.paint == Paint::kMain) {
      surface = shaders::kFoliage;
      if (snow) c = glm::mix(c, Color(0.9f, 0.93f, 0.96f, 1.0f), 0.45f);
    }
    glm::mat4 local = piece.local;
    switch (piece.motion) {
      case PieceMotion::kSteers:
      case PieceMotion::kRolls: {
        const float spin = glm::degrees(moved / std::max(piece.radius, 0.05f));
        const float yaw = piece.motion == PieceMotion::kSteers ? steer_degrees : 0.0f;
        local = glm::translate(glm::mat4(1.0f),
                               piece.pivot + kUp * (springs ? springs->lift(piece.pivot) : 0.0f)) *
                turn(kUp, yaw) * turn(kRight, spin) * piece.local;
        break;
      }
      case PieceMotion::kSwingA:
      case PieceMotion::kSwingB:
        local = glm::translate(glm::mat4(1.0f), piece.pivot) *
                turn(kRight, piece.motion == PieceMotion::kSwingA ? swing : -swing) * piece.local;
        break;
      case PieceMotion::kFixed:
        break;
    }
    add(piece.mesh, root * local, c, surface);
  }
}

bool WorldList::Springs::read(const Vehicle& v, Vec3 position, Quat rotation) {
  count = std::clamp(v.wheel_count, 0, Vehicle::kMaxWheels);
  float sum = 0.0f;
  bool placed_yet = false;
  const Quat back = glm::inverse(rotation);
  for (int i = 0; i < count; ++i) {
    const WheelState& w = v.wheels[static_cast<std::size_t>(i)];
    at[static_cast<std::size_t>(i)] = back * (w.position - position);
    travel[static_cast<std::size_t>(i)] = w.travel;
    sum += w.travel;
    placed_yet |= w.position != Vec3(0.0f);
  }
  mean = count > 0 ? sum / static_cast<float>(count) : 0.0f;
  return placed_yet && count > 0;
}

float WorldList::Springs::lift(Vec3 pivot) const {
  // The vehicle's wheel on the same side nearest along it: how much more it is pressed in than the
  // average lifts the model's wheel by as much against the body.
  int best = -1;
  float nearest = 1e9f;
  for (int i = 0; i < count; ++i) {
    const Vec3& w = at[static_cast<std::size_t>(i)];
    if ((w.x < 0.0f) != (pivot.x < 0.0f)) continue;
    const float d = std::abs(w.z - pivot.z);
    if (d < nearest) {
      nearest = d;
      best = i;
    }
  }
  return best < 0 ? 0.0f : travel[static_cast<std::size_t>(best)] - mean;
}

WorldList::Motion& WorldList::travelled(const GameObject& object, Vec3 position, Quat rotation) {
  const ObjectId id = object.id();
  if (id.slot >= motion_.size()) motion_.resize(std::max<std::size_t>(id.slot + 1, motion_.size() * 2));
  Motion& m = motion_[id.slot];
  if (!(m.id == id)) m = Motion{id, position};
  const Vec3 step = position - m.last;
  m.last = position;
  const float length = glm::length(step);
  m.step = length < kTeleport ? length : 0.0f;
  // Forward moves roll the wheels forward; reversing rolls them back.
  m.travelled += glm::dot(step, rotation * kForward) < 0.0f ? -m.step : m.step;
  return m;
}

void WorldList::emit(Model::Kind kind, Motion* motion, const glm::mat4& root, Quat rotation, bool snow) {
  if (!particles_ || dt_ <= 0.0f) return;
  if (kind == Model::Kind::kBlast) {
    for (int i = 0; i < 2; ++i) particles_->smoke(Vec3(root * glm::vec4(0, 2.0f, 0, 1)), true);
    return;
  }
  if (!is_vehicle(kind) || !motion) return;
  // A vehicle on its side or roof smokes.
  if ((rotation * kUp).y < 0.3f) particles_->smoke(Vec3(root * glm::vec4(0, 1.0f, 0, 1)), false);
  const float speed = motion->step / dt_;
  if (speed < kDustSpeed) return;
  motion->owed += speed * dt_ * kDustPerMetre;
  const Vec3 back = -(rotation * kForward);
  for (; motion->owed >= 1.0f; motion->owed -= 1.0f)
    for (const ModelPiece& piece : model_pieces(kind))
      if (piece.motion == PieceMotion::kRolls && piece.mesh == MeshKind::kCylinder &&
          piece.paint == Paint::kTyre)
        particles_->dust(Vec3(root * glm::vec4(piece.pivot.x, 0.05f, piece.pivot.z, 1)), back, speed, snow);
}

bool WorldList::kept_clear(Vec3 p) const {
  for (const Road& r : roads_) {
    const Vec3 local = glm::inverse(r.rotation) * (p - r.centre);
    if (std::abs(local.x) < r.half_x + kRoadMargin && std::abs(local.z) < r.half_z + kRoadMargin) return true;
  }
  if (route_ && route_->size() >= 2 &&
      std::abs(nearest_on_polyline(*route_, p).offset) < route_width_ * 0.5f + kRoadMargin)
    return true;
  const glm::vec2 at(p.x, p.z);
  for (std::size_t i = 0; i < marks_.size(); ++i) {
    const glm::vec2 a(marks_[i].x, marks_[i].z);
    if (glm::distance(at, a) < kMarkClear) return true;
    if (i == 0) continue;
    const glm::vec2 b(marks_[i - 1].x, marks_[i - 1].z);
    const float len = glm::distance(a, b);
    if (len > kWayLongest || len < 1e-3f) continue;
    const float t = std::clamp(glm::dot(at - b, a - b) / (len * len), 0.0f, 1.0f);
    if (glm::distance(at, b + (a - b) * t) < kWayClear) return true;
  }
  return false;
}

void WorldList::tile_bounds(PlantTile tile, glm::vec2& lo, glm::vec2& hi) {
  constexpr float span = kScatterCell * kPlantTileCells;
  lo = glm::vec2(static_cast<float>(tile.x), static_cast<float>(tile.z)) * span;
  hi = lo + span;
}

void WorldList::scatter(const CameraView& camera) {
  // A view placed where no level reaches (a scene's wild number) grows nothing: its cells would not
  // fit a tile's integer coordinates.
  constexpr float kFarthest = 1e6f;
  if (!(std::abs(camera.target.x) < kFarthest && std::abs(camera.target.z) < kFarthest)) return;
  const float reach = std::min(plant_reach_, kScatterRadius);
  constexpr float span = kScatterCell * kPlantTileCells;
  const auto lo_x = static_cast<int32_t>(std::floor((camera.target.x - reach) / span));
  const auto hi_x = static_cast<int32_t>(std::floor((camera.target.x + reach) / span));
  const auto lo_z = static_cast<int32_t>(std::floor((camera.target.z - reach) / span));
  const auto hi_z = static_cast<int32_t>(std::floor((camera.target.z + reach) / span));
  const ViewCone cone(camera);
  const glm::vec2 target(camera.target.x, camera.target.z);
  for (int32_t tz = lo_z; tz <= hi_z; ++tz)
    for (int32_t tx = lo_x; tx <= hi_x; ++tx) {
      const PlantTile tile{tx, tz};
      glm::vec2 lo, hi;
      tile_bounds(tile, lo, hi);
      if (glm::distance(glm::clamp(target, lo, hi), target) > reach) continue;
      // A tile's plants stand within half its diagonal of its middle, a tree's height above the
      // ground, which lies within a few metres of the view's target's height.
      const glm::vec2 mid = (lo + hi) * 0.5f;
      const float radius = span * 0.71f + kPlantRadius * 2.0f + 6.0f;
      if (!cone.holds(Vec3(mid.x, camera.target.y + kPlantMiddle, mid.y), radius)) continue;
      tiles_.push_back(tile);
    }
}

void WorldList::plants_in(Engine& engine, PlantTile tile, bool snow, std::vector<Instance>& out) {
  const std::array<std::array<Color, 2>, 3> colors{
      {{Color(0.24f, 0.42f, 0.16f, 1.0f), Color(0.35f, 0.26f, 0.19f, 1.0f)},
       {Color(0.30f, 0.46f, 0.18f, 1.0f), Color(0.3f, 0.4f, 0.2f, 1.0f)},
       {Color(0.5f, 0.49f, 0.46f, 1.0f), Color(0.42f, 0.41f, 0.39f, 1.0f)}}};
  into_ = &out;
  for (int32_t cz = tile.z * kPlantTileCells; cz < (tile.z + 1) * kPlantTileCells; ++cz)
    for (int32_t cx = tile.x * kPlantTileCells; cx < (tile.x + 1) * kPlantTileCells; ++cx) {
      const auto s = scattered_in(cx, cz, seed_ ^ mix_bits(level_seed_));
      if (!s || kept_clear(s->position)) continue;
      const std::size_t palette = s->kind == Model::Kind::kTree ? 0 : s->kind == Model::Kind::kBush ? 1 : 2;
      // Growing from the ground where a terrain lifts it (a little sunk, so no root shows on a slope).
      const Vec3 at(s->position.x, engine.ground_height(s->position.x, s->position.z) - 0.15f, s->position.z);
      add_model(s->kind, colors[palette], placed(at, axis_angle_degrees(kUp, s->yaw_degrees), Vec3(s->scale)),
                0.0f, 0.0f, snow);
    }
  into_ = nullptr;
}

void WorldList::add_ground(Vec3 centre) {
  const glm::vec2 lo = glm::vec2(centre.x, centre.z) - kGroundSize * 0.5f, hi = lo + kGroundSize;
  // The hole, inset a little so the flat ground reaches under the terrain's edge.
  const glm::vec2 h_lo = glm::max(hole_lo_ + kHoleInset, lo), h_hi = glm::min(hole_hi_ - kHoleInset, hi);
  auto strip = [&](glm::vec2 a, glm::vec2 b) {
    if (b.x - a.x <= 0.0f || b.y - a.y <= 0.0f) return;
    const glm::vec2 mid = (a + b) * 0.5f;
    add(MeshKind::kPlane,
        placed(Vec3(mid.x, centre.y, mid.y), identity_rotation(), Vec3(b.x - a.x, 1.0f, b.y - a.y)),
        Color(1.0f), shaders::kGround);
  };
  if (h_lo.x >= h_hi.x || h_lo.y >= h_hi.y) return strip(lo, hi);
  // Four strips round the hole: before and beyond it along z the whole width, beside it along x.
  strip(lo, glm::vec2(hi.x, h_lo.y));
  strip(glm::vec2(lo.x, h_hi.y), hi);
  strip(glm::vec2(lo.x, h_lo.y), glm::vec2(h_lo.x, h_hi.y));
  strip(glm::vec2(h_hi.x, h_lo.y), glm::vec2(hi.x, h_hi.y));
}

void WorldList::collect(Engine& engine, const CameraView& camera, bool snow, Particles* particles) {
  const double now = engine.game_time();
  dt_ = last_time_ < 0.0 || now < last_time_ ? 0.0f : static_cast<float>(std::min(now - last_time_, 0.25));
  last_time_ = now;
  particles_ = particles;
  if (particles_) particles_->step(dt_);
  for (auto& l : opaque_) l.clear();
  for (auto& l : clear_) l.clear();
  roads_.clear();
  marks_.clear();
  tiles_.clear();
  has_player_ = false;
  if (engine.scene_name() != scene_) {
    scene_ = engine.scene_name();
    seed_ = scatter_seed(scene_.data(), scene_.size());
  }
  if (camera.ground) add_ground(Vec3(camera.target.x, floor_, camera.target.z));
  const Vehicles& controls = engine.vehicles();
  const float steer = (controls.held(DriveControl::kSteerRight) ? 1.0f : 0.0f) -
                      (controls.held(DriveControl::kSteerLeft) ? 1.0f : 0.0f);
  const GameObject* player = engine.find_with_tag("Player");
  engine.for_each_object([&](GameObject& o) {
    if (!o.shown()) return;
    const Model* model = o.find<Model>();
    const Renderer* r = o.find<Renderer>();
    const bool vehicle = o.find<Vehicle>() != nullptr;
    if (model ? !model->visible : !r && !vehicle) return;
    Vec3 p;
    Quat q;
    o.world_pose(p, q);
    if (camera.ground && glm::distance(p, camera.target) < kScatterRadius + kWayLongest) marks_.push_back(p);
    if (&o == player) {
      has_player_ = true;
      player_ = p;
    }
    if (model || vehicle) {
      const float scale = model ? model->scale : 1.0f;
      const Model::Kind kind = model ? model->kind : Model::Kind::kJeep;
      std::array<Color, 2> colors{};
      if (model)
        colors = model->colors;
      else if (r)
        colors = {r->color, Color(Vec3(r->color) * 0.7f, 1.0f)};
      else
        colors = {Color(0.29f, 0.35f, 0.17f, 1.0f), Color(0.2f, 0.24f, 0.12f, 1.0f)};
      const bool moves = is_vehicle(kind) || kind == Model::Kind::kSoldier || kind == Model::Kind::kPoliceman;
      Motion* motion = moves ? &travelled(o, p, q) : nullptr;
      glm::mat4 root = placed(p, q, Vec3(scale));
      float steer_degrees = is_vehicle(kind) && &o == player ? steer * kSteerDegrees : 0.0f;
      Springs springs;
      const Springs* riding = nullptr;
      if (const Vehicle* v = o.find<Vehicle>()) {
        if (springs.read(*v, p, q)) riding = &springs;
        // A driven vehicle's object is its body, riding on its wheels' springs above the ground; a
        // frozen one may stand with its object on the ground. The model's base goes to the ground
        // under it, but never further below the body than the wheels reach (in the air they hang).
        const float hang = v->wheel_height - v->suspension_rest - v->wheel_radius;
        const float drop = std::max(engine.ground_height(p.x, p.z) - p.y, hang);
        root = glm::translate(root, Vec3(0.0f, drop / scale, 0.0f));
        if (v->steer != 0.0f) steer_degrees = v->steer;
      }
      add_model(kind, colors, root, motion ? motion->travelled : 0.0f, steer_degrees, snow, riding);
      emit(kind, motion, root, q, snow);
      return;
    }
    if (!r->visible || r->color.w <= 0.0f) return;
    const bool flat = r->shape == Renderer::Shape::kPlane;
    const Vec3 size = flat ? Vec3(r->size.x, 1.0f, r->size.z) : r->size;
    // The only flat shapes the scenes lay down are roads.
    if (flat) roads_.push_back(Road{p + q * r->center, q, r->size.x * 0.5f, r->size.z * 0.5f});
    add(mesh_of(r->shape), placed(p + q * r->center, q, size), r->color,
        flat ? shaders::kRoad : shaders::kPaint, flat ? std::min(r->size.x, r->size.z) : 0.0f,
        r->size.x > r->size.z ? 1.0f : 0.0f);
  });
  if (camera.ground && (!roads_.empty() || route_)) scatter(camera);
}

}  // namespace convoy
