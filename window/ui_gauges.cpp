// The gauges the window fills from the game's state: the speedometer of the player's vehicle and the
// minimap around it (roads, mission targets, police), heading up.

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "runtime/engine.h"
#include "scene/parts/route.h"
#include "window/ui_draw.h"

namespace convoy {

namespace {

const Color kTarget{1.0f, 0.82f, 0.2f, 1.0f};
const Color kPolice{0.25f, 0.5f, 1.0f, 1.0f};
const Color kRoad{0.62f, 0.6f, 0.55f, 0.9f};
constexpr float kMapRange = 90.0f;  // metres from the vehicle to the map's edge
constexpr const char* kTargetTags[] = {"aim1", "aim", "CheckPoint"};

Vec3 world_position(const GameObject& o) {
  Vec3 p;
  Quat q;
  o.world_pose(p, q);
  return p;
}

const Vehicle* player_vehicle(const Engine& engine, Vec3& position, Quat& rotation) {
  const GameObject* player = engine.find_with_tag("Player");
  const Vehicle* v = player ? player->find<Vehicle>() : nullptr;
  if (v) player->world_pose(position, rotation);
  return v;
}

}  // namespace

void UiDraw::polygon(const glm::vec2* corners, int n, const Color& c, const PixelRect& clip) {
  if (c.w <= 0.0f || n < 3) return;
  // Cut against each side of the clip rectangle in turn; a convex quad ends with at most 8 corners.
  glm::vec2 a[12], b[12];
  int na = std::min(n, 4);
  std::copy(corners, corners + na, a);
  const float lo[2] = {clip.x, clip.y}, hi[2] = {clip.x + clip.w, clip.y + clip.h};
  for (int side = 0; side < 4 && na > 0; ++side) {
    const int axis = side % 2;
    const bool low = side < 2;
    auto inside = [&](glm::vec2 p) { return low ? p[axis] >= lo[axis] : p[axis] <= hi[axis]; };
    const float edge = low ? lo[axis] : hi[axis];
    int nb = 0;
    for (int i = 0; i < na; ++i) {
      const glm::vec2 p = a[i], q = a[(i + 1) % na];
      if (inside(p)) b[nb++] = p;
      if (inside(p) != inside(q)) {
        const float t = (edge - p[axis]) / (q[axis] - p[axis]);
        b[nb++] = p + (q - p) * t;
      }
    }
    std::copy(b, b + nb, a);
    na = nb;
  }
  auto v = [&](glm::vec2 q) { return Vertex{q.x, q.y, 0, 0, c.x, c.y, c.z, c.w, 0, 0, 1e6f, 1e6f, 0, 0}; };
  for (int i = 1; i + 1 < na; ++i) batch_.insert(batch_.end(), {v(a[0]), v(a[i]), v(a[i + 1])});
}

void UiDraw::line(glm::vec2 a, glm::vec2 b, float width, const Color& c, const PixelRect& clip) {
  const glm::vec2 d = b - a;
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  if (len <= 0.0f) return;
  const glm::vec2 n = glm::vec2(-d.y, d.x) / len * (width * 0.5f);
  const glm::vec2 corners[4] = {a + n, b + n, b - n, a - n};
  polygon(corners, 4, c, clip);
}

void UiDraw::speedometer(const PixelRect& r, const Engine& engine, float scale) {
  Vec3 p;
  Quat q;
  const Vehicle* v = player_vehicle(engine, p, q);
  const float top_kmh = std::max(40.0f, std::ceil((v ? v->max_speed : 12.0f) * 3.6f / 20.0f) * 20.0f);
  const float kmh = v ? std::abs(v->speed) * 3.6f : 0.0f;
  const float d = std::min(r.w, r.h);
  const glm::vec2 c{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  const float radius = d * 0.42f;
  // The dial sweeps 240 degrees clockwise from lower left; ticks every tenth of its range.
  auto at = [&](float t, float k) {
    const float a = glm::radians(-120.0f + 240.0f * t);
    return c + glm::vec2(std::sin(a), -std::cos(a)) * (radius * k);
  };
  for (int i = 0; i <= 10; ++i) {
    const float t = static_cast<float>(i) / 10.0f;
    line(at(t, i % 5 == 0 ? 0.72f : 0.82f), at(t, 1.0f), std::max(1.5f, 2.5f * scale),
         Color(1.0f, 1.0f, 1.0f, 0.8f), r);
  }
  const float t = std::clamp(kmh / top_kmh, 0.0f, 1.0f);
  line(c, at(t, 0.9f), std::max(2.0f, 4.0f * scale), Color(1.0f, 0.35f, 0.2f, 1.0f), r);
  rect(PixelRect{c.x - d * 0.06f, c.y - d * 0.06f, d * 0.12f, d * 0.12f}, Color(0.9f, 0.9f, 0.9f, 1.0f), d);
  // The number is formatted into the reused buffer: no allocation once it has room.
  shown_.clear();
  fmt::format_to(std::back_inserter(shown_), "{:.0f}", kmh);
  text(PixelRect{r.x, c.y + d * 0.12f, r.w, d * 0.2f}, shown_, d * 0.2f, Color(1.0f), true);
  text(PixelRect{r.x, c.y + d * 0.3f, r.w, d * 0.12f}, "km/h", d * 0.1f, Color(0.8f, 0.8f, 0.8f, 1.0f), true);
}

void UiDraw::minimap(const PixelRect& r, const Engine& engine, float scale) {
  Vec3 p;
  Quat q;
  if (!player_vehicle(engine, p, q)) return;
  Vec3 f = q * kForward;
  f.y = 0.0f;
  if (glm::length(f) < 1e-4f) f = kForward;
  f = glm::normalize(f);
  const Vec3 right{f.z, 0.0f, -f.x};
  const glm::vec2 c{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  const float k = std::min(r.w, r.h) * 0.5f / kMapRange;
  const float inset = 6.0f * scale;
  const PixelRect clip{r.x + inset, r.y + inset, r.w - 2 * inset, r.h - 2 * inset};
  auto to_map = [&](Vec3 w) {
    const Vec3 d = w - p;
    return c + glm::vec2(glm::dot(d, right), -glm::dot(d, f)) * k;
  };

  // Roads: found once per scene, each a plane drawn as its outline on the map.
  // Another engine is the screen's to notice (Screen::follow forgets these); within one, a new scene.
  bool stale = !roads_found_ || roads_scene_ != engine.scene_name();
  for (const Ref<Renderer>& road : roads_) stale = stale || !road.get();
  for (const Ref<Route>& route : routes_) stale = stale || !route.get();
  if (stale) {
    roads_found_ = true;
    roads_scene_ = engine.scene_name();
    roads_.clear();
    routes_.clear();
    engine.for_each_object([&](GameObject& o) {
      Renderer* rd = o.find<Renderer>();
      if (rd && rd->shape == Renderer::Shape::kPlane) roads_.emplace_back(rd);
      if (Route* route = o.find<Route>()) routes_.emplace_back(route);
    });
  }
  // A route: its middle line as wide as the road, waypoint to waypoint.
  for (const Ref<Route>& ref : routes_) {
    const Route* route = ref.get();
    if (!route || !route->game_object().shown() || route->waypoints.size() < 2) continue;
    Vec3 rp;
    Quat rq;
    route->game_object().world_pose(rp, rq);
    const float width = std::max(3.0f * scale, route->width * k);
    for (std::size_t i = 0; i + 1 < route->waypoints.size(); ++i)
      line(to_map(rp + rq * route->waypoints[i]), to_map(rp + rq * route->waypoints[i + 1]), width, kRoad,
           clip);
    // Round joints where the road turns (inside the map only).
    for (std::size_t i = 1; i + 1 < route->waypoints.size(); ++i) {
      const glm::vec2 m = to_map(rp + rq * route->waypoints[i]);
      if (clip.contains(m.x - width * 0.5f, m.y - width * 0.5f) &&
          clip.contains(m.x + width * 0.5f, m.y + width * 0.5f))
        rect(PixelRect{m.x - width * 0.5f, m.y - width * 0.5f, width, width}, kRoad, width * 0.5f);
    }
  }
  for (const Ref<Renderer>& ref : roads_) {
    const Renderer* rd = ref.get();
    if (!rd || !rd->visible || !rd->game_object().shown()) continue;
    Vec3 rp;
    Quat rq;
    rd->game_object().world_pose(rp, rq);
    const float hx = rd->size.x * 0.5f, hz = rd->size.z * 0.5f;
    const glm::vec2 corners[4] = {
        to_map(rp + rq * (rd->center + Vec3(-hx, 0, -hz))), to_map(rp + rq * (rd->center + Vec3(hx, 0, -hz))),
        to_map(rp + rq * (rd->center + Vec3(hx, 0, hz))), to_map(rp + rq * (rd->center + Vec3(-hx, 0, hz)))};
    polygon(corners, 4, kRoad, clip);
  }
  // Targets and police as dots; one beyond the edge waits on the edge, showing its direction.
  auto dot = [&](Vec3 w, float size, const Color& colour) {
    glm::vec2 m = to_map(w);
    m.x = std::clamp(m.x, clip.x + size * 0.5f, clip.x + clip.w - size * 0.5f);
    m.y = std::clamp(m.y, clip.y + size * 0.5f, clip.y + clip.h - size * 0.5f);
    rect(PixelRect{m.x - size * 0.5f, m.y - size * 0.5f, size, size}, Color(0, 0, 0, 0.6f), size * 0.5f);
    rect(PixelRect{m.x - size * 0.35f, m.y - size * 0.35f, size * 0.7f, size * 0.7f}, colour, size);
  };
  const float size = 14.0f * scale;
  for (const char* tag : kTargetTags) {
    engine.find_all_with_tag(tag, tagged_);
    for (const GameObject* o : tagged_) dot(world_position(*o), size, kTarget);
  }
  engine.find_all_with_tag("Ai", tagged_);
  for (const GameObject* o : tagged_) dot(world_position(*o), size * 0.8f, kPolice);
  // The vehicle: an arrow at the centre pointing up, the way it drives.
  const float a = 12.0f * scale;
  const glm::vec2 arrow[4] = {c + glm::vec2(0, -a), c + glm::vec2(a * 0.7f, a * 0.7f),
                              c + glm::vec2(0, a * 0.3f), c + glm::vec2(-a * 0.7f, a * 0.7f)};
  polygon(arrow, 4, Color(1.0f), clip);
}

const char* fail_reason(const Engine& engine) {
  // The timer's label (tag "Timr") reads 0:00 once the time is up.
  const GameObject* timer = engine.find_with_tag("Timr");
  const Text* clock = timer ? timer->find<Text>() : nullptr;
  const GameObject* bar = engine.find_by_name("HealthBar");
  const Slider* health = bar && bar->shown() ? bar->find<Slider>() : nullptr;
  if (clock && (clock->text == "0:00" || clock->text == "00:00")) return "The time ran out";
  // An empty health bar, or the blast armed ground spawns.
  if ((health && health->value() <= health->min()) || engine.find_by_name("Blast"))
    return "Your vehicle was destroyed";
  return "The cargo or the vehicle was lost";
}

void UiDraw::fail_reason(const Engine& engine) { shown_ = convoy::fail_reason(engine); }

}  // namespace convoy
