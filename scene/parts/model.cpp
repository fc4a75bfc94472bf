/*
 * Turns the model name and colours written in a scene into the kind and the two paint colours that
 * drawing uses. The check registered by describe looks model_name up in the name table, takes that
 * kind's built-in colours from model_colors, then lays the scene's own colours over them. The
 * order matters, as the built-in colours depend on the kind found first. The free function
 * model_name goes the other way, from kind to text, over the same table.
 */
#include "scene/parts/model.h"

#include <cmath>

#include <fmt/format.h>

#include "scene/registry.h"

namespace convoy {

namespace {

// Indexed by the numeric value of Model::Kind, so the entries must stay in the enum's order:
// "jeep" is 0, "crate" is 16. A kind added before kCount without a name here leaves a null pointer
// at the end, which the string comparison in the check cannot take.
constexpr std::array<const char*, static_cast<std::size_t>(Model::Kind::kCount)> kNames{
    "jeep",          "missile-truck",   "cargo-truck",   "fuel-tanker", "ammo-carrier",
    "troop-carrier", "rocket-launcher", "heavy-hauler",  "soldier",     "policeman",
    "checkpoint",    "finish-gate",     "loading-point", "drop-point",  "blast",
    "missiles",      "crate",           "barrier",       "tree",        "rock",
    "bush"};

// What a model is painted when the scene gives no colours: olive drab for the army, navy for the
// police, signal yellow and green for the mission marks.
Color hex(uint32_t rgb) {
  // 0xffc83a splits into 255, 200 and 58, which gives about 1.0, 0.78 and 0.23.
  return Color(static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
               static_cast<float>((rgb >> 8) & 0xff) / 255.0f, static_cast<float>(rgb & 0xff) / 255.0f, 1.0f);
}
}  // namespace

std::array<Color, 2> model_colors(Model::Kind kind) {
  using K = Model::Kind;
  switch (kind) {
    case K::kPoliceman:
      return {hex(0x1f2f5a), hex(0x161a22)};
    case K::kCheckpoint:
    case K::kLoadingPoint:
      return {hex(0xffc83a), hex(0x3a3a3a)};
    case K::kDropPoint:
      return {hex(0x3ad0ff), hex(0x3a3a3a)};
    case K::kFinishGate:
      return {hex(0xd83a2a), hex(0xf2f0e8)};
    case K::kBlast:
      return {hex(0xff8a24), hex(0x3a3634)};
    case K::kMissiles:
      return {hex(0xdcdcd4), hex(0xb0302a)};
    case K::kBarrier:
      return {hex(0xc8302a), hex(0xf0ece4)};
    case K::kCrate:
      return {hex(0x8a6a3e), hex(0x4a3a24)};
    case K::kTree:
    case K::kBush:
      return {hex(0x3d6b2a), hex(0x5a4230)};
    case K::kRock:
      return {hex(0x7d7a72), hex(0x5e5b55)};
    // The eight vehicles and the soldier have no case of their own and get the army colours here.
    default:
      return {hex(0x4b5a2a), hex(0x6b6a4a)};
  }
}

namespace {

std::string known_names() {
  std::string out;
  for (const char* n : kNames) out += (out.empty() ? "" : ", ") + std::string(n);
  return out;
}

}  // namespace

const char* model_name(Model::Kind kind) {
  const auto i = static_cast<std::size_t>(kind);
  // kCount equals the table's size, so it fails the bound and gives null.
  return i < kNames.size() ? kNames[i] : nullptr;
}

void Model::describe(ClassBuilder<Model>& c) {
  c.field("model", &Model::model_name)
      .field("colors", &Model::color_texts)
      .field("scale", &Model::scale)
      .field("visible", &Model::visible);
  c.check([](Model& m, FieldContext& ctx) {
    bool known = false;
    for (std::size_t k = 0; k < kNames.size(); ++k)
      if (m.model_name == kNames[k]) {
        m.kind = static_cast<Kind>(k);
        known = true;
      }
    if (!known) ctx.fail_at("model", fmt::format("unknown model \"{}\" ({})", m.model_name, known_names()));
    m.colors = model_colors(m.kind);
    if (m.color_texts.size() > m.colors.size())
      ctx.fail_at("colors", fmt::format("at most {} colours (main, second), found {}", m.colors.size(),
                                        m.color_texts.size()));
    // Overwrites from the front, so the built-in second colour survives only when the scene lists
    // none.
    for (std::size_t i = 0; i < m.color_texts.size(); ++i)
      m.colors[i] = checked_color(m.color_texts[i], "colors", ctx);
    // One colour given: the second is a darker shade of it, as trim usually is.
    if (m.color_texts.size() == 1) m.colors[1] = Color(Vec3(m.colors[0]) * 0.7f, m.colors[0].w);
    if (!std::isfinite(m.scale) || m.scale <= 0.0f)
      ctx.fail_at("scale", fmt::format("must be a finite number above 0, found {}", m.scale));
  });
}

}  // namespace convoy
