/*
 * Registers the terrain's scene fields and refuses values that the ground cannot be built from.
 * Plain fields are bound directly, while patches, a list of objects, has its own reader that
 * validates each entry as it goes. The check function then looks at the terrain as a whole: first
 * the signs and finiteness of single numbers, then the limits that combine several of them. Its
 * order matters, because the sample count at the end divides by a resolution that must already be
 * known to be above 0.
 */
#include "scene/parts/terrain.h"

#include <array>
#include <cmath>
#include <optional>
#include <string_view>

#include <fmt/format.h>

#include "scene/json_view.h"
#include "scene/parts/route.h"
#include "scene/registry.h"

namespace convoy {

namespace {

// Replaces the list rather than adding to it, so patches already in the terrain do not survive a
// read. Errors give the patch's index counted from 0.
void read_patches(Terrain& t, const JsonView& j, FieldContext& ctx) {
  t.patches.clear();
  detail::each_element(j, ctx, [&](std::size_t i, const JsonView& e) {
    if (!e.is_object())
      ctx.fail(fmt::format("patch {}: expected an object with center, radius and friction", i));
    // The order here fixes the meaning of values[0], values[1] and values[2] below; change them
    // together.
    static constexpr std::array<std::string_view, 3> kNames = {"center", "radius", "friction"};
    std::array<std::optional<JsonView>, 3> values;
    if (const UnknownKey other = e.pick(kNames, values))
      ctx.fail(
          fmt::format("patch {}: unknown key \"{}\" (expected center, radius, friction)", i, other.key()));
    // A key that is absent keeps the default from TerrainPatch, and that default passes through
    // the same tests as a written value.
    TerrainPatch p;
    if (values[0]) p.center = detail::read_vec3(*values[0], ctx);
    if (values[1]) p.radius = detail::read_float(*values[1], ctx);
    if (values[2]) p.friction = detail::read_float(*values[2], ctx);
    // Tests x and z but not the height.
    if (!std::isfinite(p.center.x) || !std::isfinite(p.center.z))
      ctx.fail(fmt::format("patch {}: center is not finite", i));
    if (!std::isfinite(p.radius) || p.radius <= 0.0f)
      ctx.fail(fmt::format("patch {}: radius must be finite and above 0, found {}", i, p.radius));
    if (!std::isfinite(p.friction) || p.friction < 0.0f)
      ctx.fail(fmt::format("patch {}: friction must be finite and not negative, found {}", i, p.friction));
    t.patches.push_back(p);
  });
}

void check(Terrain& t, FieldContext& ctx) {
  struct Value {
    const char* field;
    float value;
  };
  const Value finite[] = {{"width", t.width},
                          {"length", t.length},
                          {"resolution", t.resolution},
                          {"hills", t.hills},
                          {"hillSpacing", t.hill_spacing},
                          {"ridges", t.ridges},
                          {"ditches", t.ditches},
                          {"shoulder", t.shoulder},
                          {"banking", t.banking},
                          {"ravineWidth", t.ravine_width},
                          {"ravineDepth", t.ravine_depth},
                          {"friction", t.friction}};
  // Zero passes here, so features such as hills, ditches or banking may be set to 0.
  for (const Value& v : finite)
    if (!std::isfinite(v.value) || v.value < 0.0f)
      ctx.fail_at(v.field, fmt::format("must be finite and not negative, found {}", v.value));
  // These four must not be zero either; resolution is the divisor in the sample count below.
  for (const Value& v : {Value{"width", t.width}, Value{"length", t.length},
                         Value{"resolution", t.resolution}, Value{"hillSpacing", t.hill_spacing}})
    if (v.value <= 0.0f) ctx.fail_at(v.field, "must be above 0");
  // Runs parallel to names: the same index must stand for the same point in both arrays.
  const Vec3 points[] = {t.center, t.ravine_from, t.ravine_to};
  const char* names[] = {"center", "ravineFrom", "ravineTo"};
  for (std::size_t i = 0; i < 3; ++i)
    if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y) || !std::isfinite(points[i].z))
      ctx.fail_at(names[i], "is not finite");
  if (t.banking > 30.0f) ctx.fail_at("banking", fmt::format("at most 30 degrees, found {}", t.banking));
  for (const Value& v : {Value{"width", t.width}, Value{"length", t.length}}) {
    // A side cut into n cells has n + 1 sample points, and a partial cell counts as a whole one:
    // 100 m at 3 m gives 34 cells and 35 samples. The count stays a double, so a tiny resolution
    // gives a huge number to compare instead of overflowing an integer.
    const double samples = std::ceil(static_cast<double>(v.value) / t.resolution) + 1.0;
    if (samples > Terrain::kMaxSamplesPerSide)
      ctx.fail_at("resolution", fmt::format("{} m at {} m is {} samples a side, past the limit of {}",
                                            v.value, t.resolution, samples, Terrain::kMaxSamplesPerSide));
  }
}

}  // namespace

void Terrain::describe(ClassBuilder<Terrain>& c) {
  c.field("center", &Terrain::center)
      .field("width", &Terrain::width)
      .field("length", &Terrain::length)
      .field("resolution", &Terrain::resolution)
      .field("seed", &Terrain::seed)
      .field("hills", &Terrain::hills)
      .field("hillSpacing", &Terrain::hill_spacing)
      .field("ridges", &Terrain::ridges)
      .field("ditches", &Terrain::ditches)
      .field("route", &Terrain::route)
      .field("shoulder", &Terrain::shoulder)
      .field("banking", &Terrain::banking)
      .field("ravineFrom", &Terrain::ravine_from)
      .field("ravineTo", &Terrain::ravine_to)
      .field("ravineWidth", &Terrain::ravine_width)
      .field("ravineDepth", &Terrain::ravine_depth)
      .field("friction", &Terrain::friction);
  // The text in the middle describes the expected form, as this field has a reader of its own
  // instead of a member pointer.
  c.field("patches", "list of {center, radius, friction}", read_patches);
  c.check(check);
}

}  // namespace convoy
