/*
 * Holds the GLSL text for drawing the sky, the lit world, its shadow depth and the particles, with
 * one CPU function that repeats the ground shader's noise. The depth pass fills the map that the
 * world's fragments compare against, so both must be given the same u_light_view_proj. Colours are
 * lit and fogged in linear light and turned to screen values as the last step of each colour
 * shader. The texts carry no #version line: one has to go in front, ahead of any define. The two
 * macros paste the shared declarations into several texts, so a uniform renamed there changes in
 * all of them.
 */
#include "window/world_shaders.h"

#include <cmath>

namespace convoy::shaders {

// Shared by the sky and the world so the far world fades into the sky behind it. The sky's colours
// arrive linear (converted once on the CPU); only the sky itself pays for the sun's disc.
#define CONVOY_SKY_GLSL                                                       \
  "uniform vec3 u_zenith;\n"                                                  \
  "uniform vec3 u_horizon;\n"                                                 \
  "uniform vec3 u_sun_dir;\n"                                                 \
  "uniform vec3 u_sun_color;\n"                                               \
  "vec3 to_linear(vec3 c) { return pow(c, vec3(2.2)); }\n"                    \
  "vec3 to_screen(vec3 c) { return pow(c, vec3(1.0 / 2.2)); }\n"              \
  "float halo(float s) { s *= s; s *= s; s *= s; return s * s * 0.06; }\n"    \
  "vec3 fog_along(vec3 dir) {\n"                                              \
  "  return u_horizon + u_sun_color * halo(max(dot(dir, u_sun_dir), 0.0));\n" \
  "}\n"

// A vertex of a unit mesh and the placement of the instance it is drawn for, in both the lit and the
// depth pass (the same instance buffers serve them).
#define CONVOY_PLACED_GLSL                \
  "precision highp float;\n"              \
  "layout(location = 0) in vec3 a_pos;\n" \
  "layout(location = 2) in vec4 a_m0;\n"  \
  "layout(location = 3) in vec4 a_m1;\n"  \
  "layout(location = 4) in vec4 a_m2;\n"  \
  "layout(location = 5) in vec4 a_m3;\n"

// Needs no vertex buffer: the ids 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3). Raising the two
// lower corners to u_bottom still covers the screen's top right, since the slanted edge crosses x
// = 1 at (u_bottom + 3) / 2, which is 1 or more for any u_bottom from -1 up. With z equal to w the
// depth is exactly 1.0, so against a buffer cleared to 1.0 the depth test must let equal values
// pass.
const char* const kSkyVertex = R"(
out vec2 v_ndc;
uniform float u_bottom;  // the screen's height (-1 to 1) below which the ground hides all the sky
void main() {
  // One triangle over the screen above u_bottom, at the far plane: drawn after the opaque world, it
  // fills only what nothing else covered. A software renderer shades the pixels the world covers as
  // well, so the triangle stops where the ground surely does.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  p.y = max(p.y, u_bottom);
  v_ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Turns the pixel's far-plane point back into world space and takes the ray to it from the eye.
// The square root makes the blend climb quickly off the horizon: dir.y = 0.25 is already halfway
// to the zenith colour. At or below the horizon the blend is 0, which leaves u_horizon plus the
// halo, the same sum fog_along gives apart from the sun's disc. Both use dot products with
// u_sun_dir as cosines, so it must have unit length.
const char* const kSkyFragment = "precision highp float;\n" CONVOY_SKY_GLSL R"(
in vec2 v_ndc;
uniform mat4 u_inverse_view_proj;
uniform vec3 u_eye;
layout(location = 0) out vec4 o_color;
void main() {
  vec4 far = u_inverse_view_proj * vec4(v_ndc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - u_eye);
  float up = sqrt(clamp(dir.y, 0.0, 1.0));
  float s = max(dot(dir, u_sun_dir), 0.0);
  vec3 c = mix(u_horizon, u_zenith, up) + u_sun_color * (pow(s, 900.0) * 4.0 + halo(s));
  o_color = vec4(to_screen(c), 1.0);
}
)";

// Places a vertex and hands the fragments linear colour. The normal's division needs a non-zero
// scale on every axis; with x scaled by 2, a normal (1,1,0) becomes (0.5,1,0), still square to the
// stretched face, and the fragment shader normalizes it. v_local multiplies the mesh's own x and z
// by the lengths of their matrix columns, so a_pos.x = 0.5 under a scale of 6 reads 3 metres
// however the instance is turned.
const char* const kWorldVertex = CONVOY_PLACED_GLSL R"(
layout(location = 1) in vec3 a_normal;
layout(location = 6) in vec4 a_color;
layout(location = 7) in vec4 a_params;
layout(location = 8) in vec4 a_ground;  // a terrain's: road offset and half width, mud; else 0 0 0 1
uniform mat4 u_view_proj;
uniform mat4 u_light_view_proj;
out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;
out vec4 v_params;
out vec2 v_local;
out vec4 v_light;
out vec4 v_ground;
void main() {
  v_ground = a_ground;
  mat4 model = mat4(a_m0, a_m1, a_m2, a_m3);
  vec4 world = model * vec4(a_pos, 1.0);
  // Models are turned and scaled, never sheared: dividing by each axis's squared scale is the
  // inverse transpose, so scaled shapes keep their normals perpendicular.
  mat3 linear = mat3(model);
  v_normal = linear * (a_normal / vec3(dot(linear[0], linear[0]), dot(linear[1], linear[1]), dot(linear[2], linear[2])));
  v_world = world.xyz;
  v_color = vec4(pow(a_color.rgb, vec3(2.2)), a_color.a);
  v_params = a_params;
  // Metres across and along the shape's own x and z, for the road's lanes and edges.
  v_local = a_pos.xz * vec2(length(a_m0.xyz), length(a_m2.xyz));
  v_light = u_light_view_proj * world;
  gl_Position = u_view_proj * world;
}
)";

// The lit world's fragments, in three programs (a prefix defines CONVOY_GROUND, and CONVOY_FLAT
// for the third): the things standing on the ground (paint, glow, foliage); the terrains, whose
// vertices carry the ground's large patches; the flat ground and flat roads, which make their own.
// One program branching on the surface would cost every fragment all of them: a software renderer
// runs both sides of a branch its pixels disagree on.
const char* const kWorldFragment = "precision highp float;\n" CONVOY_SKY_GLSL R"(
precision highp sampler2DShadow;
in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
in vec4 v_params;
in vec2 v_local;
in vec4 v_light;
in vec4 v_ground;
uniform vec3 u_eye;
uniform vec3 u_ground;
uniform vec3 u_sky_light;  // what the sky throws down, between horizon and zenith
uniform float u_ambient;
uniform float u_fog;
uniform int u_snow;
uniform int u_shadows;
uniform sampler2DShadow u_shadow_map;
layout(location = 0) out vec4 o_color;

// Arithmetic only (no sine): a software renderer shades every pixel on the CPU.
float hash(vec2 p) {
  vec3 q = fract(vec3(p.xyx) * 0.1031);
  q += dot(q, q.yzx + 33.33);
  return fract((q.x + q.y) * q.z);
}
float noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1, 0)), u.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), u.x), u.y);
}
// Octaves of noise; few, since every ground fragment pays for them.
float fbm(vec2 p, int octaves) {
  float v = 0.0, a = 0.5, total = 0.0;
  for (int i = 0; i < octaves; ++i) { v += a * noise(p); total += a; p = p * 2.03 + 17.0; a *= 0.5; }
  return v / total * 0.94;
}

float shadow_at(vec3 n) {
  if (u_shadows == 0) return 1.0;
  vec3 p = v_light.xyz / v_light.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float bias = 0.0008 + 0.0015 * (1.0 - max(dot(n, u_sun_dir), 0.0));
  // Soft edges: four filtered taps (each already a 2x2 blend) spread over a few texels.
  vec2 texel = vec2(1.2) / vec2(textureSize(u_shadow_map, 0));
  float lit = texture(u_shadow_map, vec3(p.xy + vec2(-texel.x, -texel.y), p.z - bias));
  lit += texture(u_shadow_map, vec3(p.xy + vec2(texel.x, -texel.y), p.z - bias));
  lit += texture(u_shadow_map, vec3(p.xy + vec2(-texel.x, texel.y), p.z - bias));
  lit += texture(u_shadow_map, vec3(p.xy + vec2(texel.x, texel.y), p.z - bias));
  return lit * 0.25;
}

// The sky lights from above, the ground throws its colour back from below, the sun where the shadow
// map does not hide it; then the fog and the screen's gamma.
#ifdef CONVOY_GROUND
// The ground's light to the screen: within a few percent of pow(c, 1 / 2.2) but for the darkest
// shadows, a square root and two multiplies where the power costs two transcendentals a channel.
vec3 screen_gamma(vec3 c) { vec3 s = sqrt(max(c, 0.0)); return s * (1.15 - 0.15 * s); }
#else
vec3 screen_gamma(vec3 c) { return to_screen(c); }
#endif
vec4 fogged(vec3 colour) {
  vec3 to_eye = v_world - u_eye;
  float d = length(to_eye);
  float fog = 1.0 - exp(-(d * u_fog) * (d * u_fog));
  colour = mix(colour, fog_along(to_eye / max(d, 1e-3)), fog);
  return vec4(screen_gamma(colour), v_color.a);
}
vec4 lit(vec3 albedo, vec3 n) {
  vec3 hemi = mix(u_ground, u_sky_light, n.y * 0.5 + 0.5);
  float sun = max(dot(n, u_sun_dir), 0.0) * shadow_at(n);
  return fogged(albedo * (hemi * u_ambient + u_sun_color * sun * 0.5));
}

#ifdef CONVOY_GROUND
// The ground's colours to linear light: within a few percent of pow(c, 2.2) over the ground's range
// (0.2 to 0.95), at a few multiplies where the power costs a software renderer two transcendentals a
// channel on most of the screen's pixels.
vec3 ground_linear(vec3 c) { return c * c * (0.8 + 0.2 * c); }

// Grass, dirt and rock, or snow and ice, by large patches and fine noise and by the slope (n.y).
vec3 ground_color(vec3 n, float patches, float fine) {
  float slope = 1.0 - n.y;
  if (u_snow != 0) {
    vec3 snow = mix(vec3(0.80, 0.84, 0.90), vec3(0.95, 0.96, 0.98), fine);
    vec3 ice = vec3(0.62, 0.74, 0.84);
    vec3 c = mix(snow, ice, smoothstep(0.62, 0.70, patches) * 0.8);
    return mix(c, vec3(0.45, 0.45, 0.47), smoothstep(0.35, 0.6, slope));
  }
  vec3 grass = mix(vec3(0.28, 0.40, 0.16), vec3(0.42, 0.50, 0.22), fine);
  vec3 dirt = mix(vec3(0.45, 0.36, 0.24), vec3(0.56, 0.46, 0.32), fine);
  vec3 c = mix(grass, dirt, smoothstep(0.45, 0.62, patches));
  return mix(c, vec3(0.48, 0.46, 0.42), smoothstep(0.3, 0.55, slope));
}

// A dirt or packed-snow road: darker wheel ruts a vehicle's track apart, lighter verges at its edges.
vec3 road_color(vec3 base, vec2 p, float across, float width) {
  float fine = noise(p * 1.3);
  vec3 c = base * (0.85 + 0.3 * fine);
  float rut = abs(abs(across) - 0.95);
  c *= 1.0 - 0.28 * (1.0 - smoothstep(0.12, 0.35, rut));
  float edge = smoothstep(width * 0.5 - 0.9, width * 0.5 - 0.2, abs(across));
  vec3 verge = u_snow != 0 ? vec3(0.9, 0.92, 0.95) : vec3(0.5, 0.44, 0.3);
  c = mix(c, verge * (0.8 + 0.3 * fine), edge * 0.85);
  return c;
}

void main() {
  // The ground is seen from above only: not flipped by the side a triangle shows (a terrain chunk's
  // skirt, seen through a seam, is lit as the ground it hangs from).
  vec3 n = normalize(v_normal);
  float fine = fbm(v_world.xz * 0.6, 2);
#ifdef CONVOY_FLAT
  vec3 albedo;
  if (v_params.x > 1.5) {
    // A flat road of its own (where no terrain carries it).
    albedo = to_linear(road_color(to_screen(v_color.rgb), v_world.xz, v_params.z > 0.5 ? v_local.y : v_local.x, v_params.y));
  } else {
    albedo = ground_linear(ground_color(n, fbm(v_world.xz * 0.045, 3), fine));
  }
#else
  // A terrain: its patches come with its vertices (the same noise, made once when it was built), its
  // road along its route is blended into the ground over a metre or so, and its mud.
  vec3 g = ground_color(n, v_ground.w, fine);
  vec3 track = u_snow != 0 ? vec3(0.72, 0.74, 0.78) : vec3(0.45, 0.39, 0.30);
  float on = v_ground.y > 0.0 ? 1.0 - smoothstep(v_ground.y - 0.4, v_ground.y + 1.2, abs(v_ground.x)) : 0.0;
  g = mix(g, road_color(track, v_world.xz, v_ground.x, v_ground.y * 2.0), on);
  vec3 mud = u_snow != 0 ? vec3(0.55, 0.68, 0.80) : vec3(0.24, 0.18, 0.12) * (0.8 + 0.4 * fine);
  g = mix(g, mud, v_ground.z);
  vec3 albedo = ground_linear(g);
#endif
  o_color = lit(albedo, n);
}
#else
void main() {
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  int surface = int(v_params.x + 0.5);
  vec3 albedo = v_color.rgb;  // linear already
  // Glow shines by itself; foliage is mottled.
  if (surface == 3) {
    o_color = fogged(albedo * 1.6);
    return;
  }
  if (surface == 4) albedo *= 0.75 + 0.5 * noise(v_world.xz * 2.7 + v_world.y * 3.1);
  o_color = lit(albedo, n);
}
#endif
)";

const char* const kGroundDefine = "#define CONVOY_GROUND 1\n";
// Both defines are needed, because CONVOY_FLAT is tested only inside the CONVOY_GROUND branch.
// Here v_params picks the look: x above 1.5 is a road, y its width, and z above 0.5 measures
// across it along the local z instead of x. A width of 6 starts the verge 2.1 metres from the
// middle and completes it at 2.8.
const char* const kFlatDefine = "#define CONVOY_GROUND 1\n#define CONVOY_FLAT 1\n";

// Reads only the position and matrix attributes, at the locations kWorldVertex uses, so the two
// must change together. The depth stored here is what shadow_at compares with, less a bias running
// from 0.0008 where a surface faces the sun to 0.0023 where it is edge-on or turned away; without
// that a lit surface would speckle with its own shadow.
const char* const kDepthVertex = CONVOY_PLACED_GLSL R"(
uniform mat4 u_light_view_proj;
void main() { gl_Position = u_light_view_proj * mat4(a_m0, a_m1, a_m2, a_m3) * vec4(a_pos, 1.0); }
)";

// Empty because the depth is written without any shader output. It has no floats, so it needs no
// precision line.
const char* const kDepthFragment = R"(
void main() {}
)";

// Spreads a quad about the centre along u_right and u_up, with a_center_size.w as the length of
// one corner unit, so it is a radius and not a full width. Location 2 is the colour here but the
// matrix's first column in the world's shaders, so the two vertex layouts cannot be swapped.
const char* const kParticleVertex = R"(
precision highp float;
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 a_center_size;
layout(location = 2) in vec4 a_color;
uniform mat4 u_view_proj;
uniform vec3 u_right;
uniform vec3 u_up;
out vec2 v_corner;
out vec4 v_color;
out float v_dist;
uniform vec3 u_eye;
void main() {
  vec3 p = a_center_size.xyz + (u_right * a_corner.x + u_up * a_corner.y) * a_center_size.w;
  v_corner = a_corner;
  v_color = a_color;
  v_dist = length(p - u_eye);
  gl_Position = u_view_proj * vec4(p, 1.0);
}
)";

const char* const kParticleFragment = "precision highp float;\n" CONVOY_SKY_GLSL R"(
in vec2 v_corner;
in vec4 v_color;
in float v_dist;
uniform float u_fog;
layout(location = 0) out vec4 o_color;
void main() {
  float r = dot(v_corner, v_corner);
  if (r > 1.0) discard;
  float a = v_color.a * (1.0 - r) * (1.0 - r);
  vec3 c = mix(to_linear(v_color.rgb), u_horizon, 1.0 - exp(-(v_dist * u_fog) * (v_dist * u_fog)));
  o_color = vec4(to_screen(c), a);
}
)";

// The fragment shaders' hash, noise and fbm, step for step, so a terrain's baked patches meet the flat
// ground's computed ones without a seam.
namespace {
// Rounds down as GLSL's fract does, so -0.25 gives 0.75; cutting towards zero would break the
// match at negative coordinates.
float fract(float x) { return x - std::floor(x); }
float mix(float a, float b, float t) { return a + (b - a) * t; }
// q2 repeats x because the shader swizzles p.xyx. The sum d has to be taken from all three values
// before any of them changes. The result lies from 0 up to 1, and (0, 0) gives exactly 0.
float hash(float x, float y) {
  float q0 = fract(x * 0.1031f), q1 = fract(y * 0.1031f), q2 = fract(x * 0.1031f);
  const float d = q0 * (q1 + 33.33f) + q1 * (q2 + 33.33f) + q2 * (q0 + 33.33f);
  q0 += d;
  q1 += d;
  q2 += d;
  return fract((q0 + q1) * q2);
}
// Blends the hashes of the four whole-number corners round the point. Neighbouring cells hash the
// same corners, so they agree along their shared edge.
float noise(float x, float y) {
  const float ix = std::floor(x), iy = std::floor(y), fx = x - ix, fy = y - iy;
  // These weights are flat at 0 and 1, which hides creases between cells; a quarter of the way
  // across weighs 0.15625.
  const float ux = fx * fx * (3.0f - 2.0f * fx), uy = fy * fy * (3.0f - 2.0f * fy);
  return mix(mix(hash(ix, iy), hash(ix + 1, iy), ux), mix(hash(ix, iy + 1), hash(ix + 1, iy + 1), ux), uy);
}
}  // namespace

// Must stay equal to the flat ground's fbm(v_world.xz * 0.045, 3), in scale, octave count and
// constants. The first octave's cells are about 22 metres wide, the next two about 11 and 5.4.
// ground_color takes the result as its patches value, turning grass to dirt between 0.45 and 0.62.
float ground_patches(float x, float z) {
  x *= 0.045f;
  z *= 0.045f;
  float v = 0.0f, a = 0.5f, total = 0.0f;
  for (int i = 0; i < 3; ++i) {
    v += a * noise(x, z);
    total += a;
    // The shift keeps the octaves from lining up at the origin, where each would otherwise sample
    // (0, 0) and add nothing.
    x = x * 2.03f + 17.0f;
    z = z * 2.03f + 17.0f;
    a *= 0.5f;
  }
  // total is 0.875 after three octaves, so this is a weighted mean scaled to stay below about
  // 0.94.
  return v / total * 0.94f;
}

#undef CONVOY_SKY_GLSL
#undef CONVOY_PLACED_GLSL

}  // namespace convoy::shaders
