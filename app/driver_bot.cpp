#include "app/driver_bot.h"

#include <algorithm>
#include <cmath>

#include "missions/cargo.h"
#include "missions/checkpoints.h"
#include "missions/failure_triggers.h"
#include "missions/finish_triggers.h"
#include "runtime/engine.h"
#include "scene/object.h"
#include "scene/parts.h"
#include "scene/parts/route.h"

namespace convoy {

namespace {

constexpr float kLane = 2.0f;             // metres right of the road's middle: a driver keeps right
constexpr float kObjectiveReach = 45.0f;  // metres ahead from which an objective pulls it to its side
constexpr float kLaneReach = 3.5f;        // metres from the middle it goes for one: still on the road
constexpr float kSideGrip = 3.2f;         // m/s² of sideways pull the bot asks of good ground in a curve
constexpr float kStopping = 3.5f;         // m/s² it plans to brake with before the road's end
constexpr float kSteerSlack = 0.8f;       // degrees the front wheels may be off before it steers
constexpr double kStuckAfter = 2.5;       // seconds nearly still with the pedal down
constexpr double kReverseFor = 2.0;       // seconds of reversing out of it
constexpr double kLookAgain = 0.5;        // seconds between looks for a level while none is shown
constexpr double kFlipPatience = 1.5;     // seconds after a flip-back before the next one

float horizontal_angle(Vec3 from, Vec3 to) {
  // Degrees to turn from direction `from` to `to` about y, positive to the right (+x from +z).
  const float cross = from.z * to.x - from.x * to.z;
  const float dot = from.x * to.x + from.z * to.z;
  return std::atan2(cross, dot) * 57.2957795f;
}

// The places a level sends the driver to: checkpoints, finishes, the garage, drop points, pick-up bays
// (what the objective arrow would point at).
bool is_objective(const GameObject& o) {
  return o.find<CheCkPoints>() || o.find<Check>() || o.find<Check1>() || o.find<LevelComplete>() ||
         o.find<LevelComplete1>() || o.find<Failed1>() || o.find<DropAmmo>() || o.find<PickUpParking>();
}

bool has_ancestor(const GameObject& o, const GameObject& ancestor) {
  for (const GameObject* p = o.parent(); p; p = p->parent())
    if (p == &ancestor) return true;
  return false;
}

}  // namespace

void DriverBot::stop(Engine& engine) {
  engine.vehicles().release_all();
  slow_since_ = reverse_until_ = -1.0;
}

void DriverBot::find_level(Engine& engine) {
  level_ = nullptr;
  route_ = nullptr;
  vehicle_ = nullptr;
  buttons_.clear();
  clicked_.clear();
  objectives_.clear();
  engine.for_each_object([&](GameObject& o) {
    if (!o.shown()) return;
    if (Route* r = o.find<Route>(); r && !route_.get() && o.parent()) {
      route_ = r;
      level_ = o.parent();
    }
    if (Vehicle* v = o.find<Vehicle>(); v && !o.parent() && o.tag() == "Player") vehicle_ = v;
  });
  GameObject* level = level_.get();
  if (!level) return;
  engine.for_each_object([&](GameObject& o) {
    if (!has_ancestor(o, *level)) return;
    if (Button* b = o.find<Button>()) buttons_.emplace_back(b);
    if (is_objective(o)) objectives_.push_back({&o, 0.0f, 0.0f});
  });
  clicked_.assign(buttons_.size(), false);
  points_ = route_->world_points();
  along_.assign(points_.size(), 0.0f);
  for (std::size_t i = 1; i < points_.size(); ++i) {
    const Vec3 d = points_[i] - points_[i - 1];
    along_[i] = along_[i - 1] + std::hypot(d.x, d.z);
  }
  for (Objective& g : objectives_) {
    const RouteSpot spot = nearest_on_polyline(points_, g.object->position());
    g.along = along_[spot.segment] +
              std::hypot(spot.point.x - points_[spot.segment].x, spot.point.z - points_[spot.segment].z);
    g.offset = spot.offset;
  }
}

float DriverBot::lane(float at) const {
  // The nearest shown objective ahead pulls the vehicle over to its side of the road.
  const Objective* next = nullptr;
  for (const Objective& g : objectives_) {
    const GameObject* o = g.object.get();
    if (!o || !o->shown() || g.along < at - 2.0f || g.along > at + kObjectiveReach) continue;
    if (!next || g.along < next->along) next = &g;
  }
  return next ? std::clamp(next->offset, -kLaneReach, kLaneReach) : kLane;
}

// Once each time a button shows, as a player taps it once: a load button that stays up with the load
// on board is not tapped again until it has gone and come back.
void DriverBot::click_mission_buttons(Engine& engine) {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    Button* b = buttons_[i].get();
    const bool up = b && b->game_object().shown() && b->interactable;
    if (up && !clicked_[i]) engine.click(*b);
    clicked_[i] = up;
  }
}

void DriverBot::drive(Engine& engine) {
  Vehicles& controls = engine.vehicles();
  const double now = engine.game_time();
  const auto lost = [&] {
    const Route* r = route_.get();
    const Vehicle* v = vehicle_.get();
    return !r || !v || !r->game_object().shown() || !v->game_object().shown();
  };
  if (lost()) {
    controls.release_all();
    if (now - looked_at_ < kLookAgain && looked_at_ <= now) return;
    looked_at_ = now;
    find_level(engine);
    if (lost()) return;
  }
  Vehicle& v = *vehicle_.get();
  GameObject& car = v.game_object();
  click_mission_buttons(engine);

  // On its roof or side: the flip-back button, once the vehicle has given up.
  if (v.flipped()) {
    controls.release_all();
    if (now - flip_clicked_at_ >= kFlipPatience) {
      flip_clicked_at_ = now;
      ++flip_count_;
      if (GameObject* flip = engine.find_by_name("FlipButton"); flip && flip->shown())
        if (Button* b = flip->find<Button>()) engine.click(*b);
    }
    return;
  }
  // Held by the mission (a cut-scene, a drop): the thumbs rest.
  if (const RigidBody* body = car.find<RigidBody>(); body && body->kinematic) {
    controls.release_all();
    slow_since_ = -1.0;
    return;
  }

  const Vec3 p = car.position();
  Vec3 f = car.forward();
  f.y = 0.0f;
  const RouteSpot spot = nearest_on_polyline(points_, p);
  const float at = along_[spot.segment] +
                   std::hypot(spot.point.x - points_[spot.segment].x, spot.point.z - points_[spot.segment].z);
  const float speed = v.speed;
  const float end = along_.back();

  // The point to aim at: ahead on the road by a distance that grows with speed, in the right lane.
  const auto road_at = [&](float s, Vec3& direction) {
    s = std::clamp(s, 0.0f, end);
    std::size_t i =
        static_cast<std::size_t>(std::upper_bound(along_.begin(), along_.end(), s) - along_.begin());
    i = std::clamp<std::size_t>(i, 1, points_.size() - 1);
    const Vec3 a = points_[i - 1], b = points_[i];
    const float len = std::max(1e-3f, along_[i] - along_[i - 1]);
    direction = Vec3((b.x - a.x) / len, 0.0f, (b.z - a.z) / len);
    const float k = (s - along_[i - 1]) / len;
    return a + (b - a) * k;
  };
  const float look = 5.0f + 0.55f * std::fabs(speed);
  Vec3 dir;
  const Vec3 middle = road_at(at + look, dir);
  const Vec3 target = middle + Vec3(dir.z, 0.0f, -dir.x) * lane(at);
  const float alpha = horizontal_angle(f, target - p) * 0.0174532925f;
  const float want_steer = std::clamp(std::atan(2.0f * v.wheel_base * std::sin(alpha) / look) * 57.2957795f,
                                      -v.steer_angle, v.steer_angle);

  // How fast: the sharpest bend within reach, the ground's grip, and the road's end.
  const float grip = std::clamp(engine.dynamics().grounds().friction(p.x, p.z, 0.9f) / 0.9f, 0.3f, 1.2f);
  float limit = v.max_speed;
  Vec3 d0;
  road_at(at, d0);
  for (float ahead = 5.0f; ahead <= 10.0f + 2.5f * std::fabs(speed); ahead += 5.0f) {
    Vec3 d1;
    road_at(at + ahead, d1);
    const float turn = std::fabs(horizontal_angle(d0, d1)) * 0.0174532925f;
    if (turn < 1e-3f) continue;
    // A turn of `turn` over the next stretch, taken on an arc reaching it: radius ~ ahead / turn.
    const float radius = std::max(5.0f, (ahead + 10.0f) / turn);
    limit = std::min(limit, std::sqrt(kSideGrip * grip * radius));
  }
  limit = std::min(limit, std::sqrt(std::max(0.0f, 2.0f * kStopping * grip * (end - at - 8.0f))));

  bool gas = speed < limit - 0.3f;
  bool brake = speed > limit + 1.5f && speed > 1.0f;
  float steer = want_steer;

  // Stuck against something: back off with the wheels turned the other way, then try again.
  if (now < reverse_until_) {
    gas = false;
    brake = true;
    steer = reverse_steer_;
  } else if (gas && std::fabs(speed) < 0.7f && at < end - 8.0f) {
    if (slow_since_ < 0.0) slow_since_ = now;
    if (now - slow_since_ > kStuckAfter) {
      ++stuck_count_;
      reverse_until_ = now + kReverseFor;
      reverse_steer_ = want_steer > 0.0f ? -v.steer_angle : v.steer_angle;
      slow_since_ = -1.0;
    }
  } else {
    slow_since_ = -1.0;
  }

  controls.set_held(DriveControl::kAccelerate, gas);
  controls.set_held(DriveControl::kBrake, brake);
  controls.set_held(DriveControl::kSteerRight, v.steer < steer - kSteerSlack);
  controls.set_held(DriveControl::kSteerLeft, v.steer > steer + kSteerSlack);
}

}  // namespace convoy
