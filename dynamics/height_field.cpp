#include "dynamics/height_field.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/bit_mix.h"
#include "scene/object.h"
#include "scene/parts/route.h"

namespace convoy {

namespace {

// Integer hashing rather than a library generator: the same seed gives the same ground on every build
// and machine, which a level's layout (and its tests) rely on.
constexpr uint32_t mix(uint32_t h) { return mix_bits(h); }

float lattice(int32_t x, int32_t z, uint32_t seed) {
  const uint32_t h =
      mix(static_cast<uint32_t>(x) * 0x9e3779b1U ^ mix(static_cast<uint32_t>(z) + seed * 0x85ebca6bU));
  return static_cast<float>(h >> 8) * (2.0f / 16777216.0f) - 1.0f;  // [-1, 1)
}

float fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

// Smooth value noise in [-1, 1] with features about one unit apart.
float noise(float x, float z, uint32_t seed) {
  const float fx = std::floor(x), fz = std::floor(z);
  const auto ix = static_cast<int32_t>(fx), iz = static_cast<int32_t>(fz);
  const float u = fade(x - fx), v = fade(z - fz);
  const float a = lattice(ix, iz, seed), b = lattice(ix + 1, iz, seed);
  const float c = lattice(ix, iz + 1, seed), d = lattice(ix + 1, iz + 1, seed);
  return (a + (b - a) * u) + ((c + (d - c) * u) - (a + (b - a) * u)) * v;
}

// Four octaves, each half the size and half the height of the last, scaled back to [-1, 1].
float rolling(float x, float z, uint32_t seed) {
  float sum = 0.0f, amp = 1.0f, freq = 1.0f;
  for (uint32_t o = 0; o < 4; ++o) {
    sum += amp * noise(x * freq, z * freq, seed + o * 101U);
    amp *= 0.5f;
    freq *= 2.0f;
  }
  return sum / 1.875f;
}

float smoothstep(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace

HeightField::HeightField(const Terrain& t)
    : spacing_(t.resolution),
      seed_(static_cast<uint32_t>(t.seed)),
      hills_(t.hills),
      hill_spacing_(t.hill_spacing),
      ridges_(t.ridges),
      ditches_(t.ditches),
      friction_(t.friction) {
  Vec3 position;
  Quat rotation;
  t.game_object().world_pose(position, rotation);
  origin_ = position + rotation * t.center;
  const auto samples = [&](float extent) {
    const double n = std::ceil(static_cast<double>(extent) / spacing_ - 1e-6) + 1.0;
    return static_cast<int32_t>(std::clamp(n, 2.0, static_cast<double>(Terrain::kMaxSamplesPerSide)));
  };
  columns_ = samples(t.width);
  rows_ = samples(t.length);
  half_x_ = 0.5f * static_cast<float>(columns_ - 1) * spacing_;
  half_z_ = 0.5f * static_cast<float>(rows_ - 1) * spacing_;
  patches_ = t.patches;
  for (TerrainPatch& p : patches_) p.center = position + rotation * p.center - origin_;

  generate_natural();
  carve_road(t);
  cut_ravine(t, position + rotation * t.ravine_from - origin_, position + rotation * t.ravine_to - origin_);
  const auto [lo, hi] = std::minmax_element(heights_.begin(), heights_.end());
  min_ = *lo;
  max_ = *hi;
}

float HeightField::natural_height(float x, float z) const {
  const float s = 1.0f / hill_spacing_;
  float h = hills_ * rolling(x * s, z * s, seed_);
  if (ridges_ > 0.0f) {
    // Folded noise: crests where it crosses zero, sharpened by the fourth power.
    const float r = 1.0f - std::fabs(noise(x * s * 0.7f, z * s * 0.7f, seed_ + 7919U));
    h += ridges_ * r * r * r * r;
  }
  if (ditches_ > 0.0f) {
    // Narrow winding cuts where another noise is near zero.
    const float q = std::fabs(noise(x * s * 1.3f, z * s * 1.3f, seed_ + 15485863U));
    constexpr float kHalfWidth = 0.06f;
    if (q < kHalfWidth) {
      const float k = 1.0f - q / kHalfWidth;
      h -= ditches_ * k * k;
    }
  }
  return h;
}

Vec3 HeightField::sample_position(int32_t column, int32_t row) const {
  return origin_ + Vec3(-half_x_ + static_cast<float>(column) * spacing_, sample(column, row),
                        -half_z_ + static_cast<float>(row) * spacing_);
}

void HeightField::generate_natural() {
  heights_.resize(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_));
  for (int32_t j = 0; j < rows_; ++j) {
    const float z = -half_z_ + static_cast<float>(j) * spacing_;
    for (int32_t i = 0; i < columns_; ++i)
      heights_[static_cast<std::size_t>(j) * columns_ + i] =
          natural_height(-half_x_ + static_cast<float>(i) * spacing_, z);
  }
}

// The road follows the ground's long swell but not its bumps: its height along the route is the
// natural height at its middle averaged over a stretch of road, level across, and tilted into curves.
void HeightField::carve_road(const Terrain& t) {
  const Route* route = t.route.get();
  if (!route || route->waypoints.size() < 2) return;
  std::vector<Vec3> points = route->world_points();
  for (Vec3& p : points) p -= origin_;

  // Stations every metre along the middle line: natural height and heading.
  constexpr float kStep = 1.0f;
  std::vector<float> natural, heading;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const Vec3 a = points[i], b = points[i + 1];
    const float len = std::hypot(b.x - a.x, b.z - a.z);
    const float angle = std::atan2(b.x - a.x, b.z - a.z);
    const auto n = static_cast<int32_t>(std::ceil(len / kStep));
    for (int32_t k = 0; k < n; ++k) {
      const float f = static_cast<float>(k) * kStep / len;
      natural.push_back(natural_height(a.x + f * (b.x - a.x), a.z + f * (b.z - a.z)));
      heading.push_back(angle);
    }
  }
  natural.push_back(natural_height(points.back().x, points.back().z));
  heading.push_back(heading.back());
  const auto stations = static_cast<int32_t>(natural.size());

  // Averaged over a third of the hills' spacing each way: the swell stays, the bumps go.
  const auto window = std::max<int32_t>(1, static_cast<int32_t>(hill_spacing_ / (3.0f * kStep)));
  std::vector<float> profile(natural.size());
  for (int32_t k = 0; k < stations; ++k) {
    float sum = 0.0f;
    int32_t count = 0;
    for (int32_t m = std::max(0, k - window); m <= std::min(stations - 1, k + window); ++m, ++count)
      sum += natural[m];
    profile[k] = sum / static_cast<float>(count);
  }
  // Curvature over 10 m each way, positive turning right; the sharpest curve gets the full bank.
  constexpr int32_t kReach = 10;
  std::vector<float> bank(natural.size(), 0.0f);
  float sharpest = 0.0f;
  for (int32_t k = 0; k < stations; ++k) {
    const int32_t a = std::max(0, k - kReach), b = std::min(stations - 1, k + kReach);
    float turn = heading[b] - heading[a];
    while (turn > 3.14159265f) turn -= 6.28318531f;
    while (turn < -3.14159265f) turn += 6.28318531f;
    bank[k] = b > a ? turn / static_cast<float>(b - a) : 0.0f;
    sharpest = std::max(sharpest, std::fabs(bank[k]));
  }
  const float max_bank = std::tan(t.banking * 3.14159265f / 180.0f);
  for (float& b : bank) b = sharpest > 1e-4f ? b / sharpest * max_bank : 0.0f;

  // The nearest piece of road for every sample within reach, segment by segment over their bounds.
  const float half = 0.5f * route->width;
  const float reach = half + t.shoulder;
  std::vector<float> best(heights_.size(), std::numeric_limits<float>::infinity());
  std::vector<float> along(heights_.size()), offset(heights_.size());
  float start = 0.0f;
  for (std::size_t s = 0; s + 1 < points.size(); ++s) {
    const Vec3 a = points[s], b = points[s + 1];
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float len = std::hypot(dx, dz);
    const auto cell = [&](float v, float h) { return static_cast<int32_t>(std::floor((v + h) / spacing_)); };
    const int32_t i0 = std::max(0, cell(std::min(a.x, b.x) - reach, half_x_));
    const int32_t i1 = std::min(columns_ - 1, cell(std::max(a.x, b.x) + reach, half_x_) + 1);
    const int32_t j0 = std::max(0, cell(std::min(a.z, b.z) - reach, half_z_));
    const int32_t j1 = std::min(rows_ - 1, cell(std::max(a.z, b.z) + reach, half_z_) + 1);
    for (int32_t j = j0; j <= j1; ++j) {
      const float z = -half_z_ + static_cast<float>(j) * spacing_;
      for (int32_t i = i0; i <= i1; ++i) {
        const float x = -half_x_ + static_cast<float>(i) * spacing_;
        const float f = std::clamp(((x - a.x) * dx + (z - a.z) * dz) / (len * len), 0.0f, 1.0f);
        const float px = x - (a.x + f * dx), pz = z - (a.z + f * dz);
        const float d = std::hypot(px, pz);
        const std::size_t at = static_cast<std::size_t>(j) * columns_ + i;
        if (d < best[at]) {
          best[at] = d;
          along[at] = start + f * len;
          offset[at] = (px * dz - pz * dx) / len;
        }
      }
    }
    start += len;
  }
  for (std::size_t at = 0; at < heights_.size(); ++at) {
    if (!(best[at] < reach)) continue;
    const float k = std::clamp(along[at] / kStep, 0.0f, static_cast<float>(stations - 1));
    const auto k0 = std::min(static_cast<int32_t>(k), stations - 2 < 0 ? 0 : stations - 2);
    const int32_t k1 = std::min(k0 + 1, stations - 1);
    const float w = k - static_cast<float>(k0);
    const float middle = profile[k0] + (profile[k1] - profile[k0]) * w;
    const float tilt = bank[k0] + (bank[k1] - bank[k0]) * w;
    // The inner side of a curve is the low one: a right turn (positive tilt) lowers the right edge.
    const float road = middle - std::clamp(offset[at], -half, half) * tilt;
    const float blend = best[at] <= half ? 1.0f : smoothstep(reach, half, best[at]);
    heights_[at] += (road - heights_[at]) * blend;
  }
}

void HeightField::cut_ravine(const Terrain& t, Vec3 a, Vec3 b) {
  if (t.ravine_width <= 0.0f || t.ravine_depth <= 0.0f) return;
  const float ax = a.x, az = a.z, bx = b.x, bz = b.z;
  const float dx = bx - ax, dz = bz - az;
  const float len2 = dx * dx + dz * dz;
  const float half = 0.5f * t.ravine_width;
  for (int32_t j = 0; j < rows_; ++j) {
    const float z = -half_z_ + static_cast<float>(j) * spacing_;
    for (int32_t i = 0; i < columns_; ++i) {
      const float x = -half_x_ + static_cast<float>(i) * spacing_;
      const float f = len2 > 0.0f ? std::clamp(((x - ax) * dx + (z - az) * dz) / len2, 0.0f, 1.0f) : 0.0f;
      const float d = std::hypot(x - (ax + f * dx), z - (az + f * dz));
      if (d >= half) continue;
      // Steep walls and a broad floor: the sixth power keeps the cut near full depth until the edge.
      const float r = d / half;
      const float r2 = r * r;
      heights_[static_cast<std::size_t>(j) * columns_ + i] -= t.ravine_depth * (1.0f - r2 * r2 * r2);
    }
  }
}

bool HeightField::covers(float x, float z) const {
  const float lx = x - origin_.x, lz = z - origin_.z;
  return lx >= -half_x_ && lx <= half_x_ && lz >= -half_z_ && lz <= half_z_;
}

std::optional<float> HeightField::height(float x, float z) const {
  if (!covers(x, z)) return std::nullopt;
  const float u = (x - origin_.x + half_x_) / spacing_, v = (z - origin_.z + half_z_) / spacing_;
  const int32_t i = std::clamp(static_cast<int32_t>(std::floor(u)), 0, columns_ - 2);
  const int32_t j = std::clamp(static_cast<int32_t>(std::floor(v)), 0, rows_ - 2);
  const float fu = u - static_cast<float>(i), fv = v - static_cast<float>(j);
  const float h00 = sample(i, j), h10 = sample(i + 1, j), h01 = sample(i, j + 1), h11 = sample(i + 1, j + 1);
  // Each cell is two triangles split along the diagonal from (i, j + 1) to (i + 1, j), as the collision
  // shape splits it.
  const float h = fu + fv <= 1.0f ? h00 + (h10 - h00) * fu + (h01 - h00) * fv
                                  : h11 + (h01 - h11) * (1.0f - fu) + (h10 - h11) * (1.0f - fv);
  return origin_.y + h;
}

float HeightField::friction(float x, float z) const {
  const float lx = x - origin_.x, lz = z - origin_.z;
  for (const TerrainPatch& p : patches_) {
    const float dx = lx - p.center.x, dz = lz - p.center.z;
    if (dx * dx + dz * dz <= p.radius * p.radius) return p.friction;
  }
  return friction_;
}

std::size_t HeightField::memory_bytes() const {
  return sizeof(*this) + heights_.capacity() * sizeof(float) + patches_.capacity() * sizeof(TerrainPatch);
}

}  // namespace convoy
