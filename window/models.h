#pragma once
// The game's models, built in code from the unit meshes: each a list of pieces placed in the model's
// own frame (metres, y up from the ground it stands on, z forward) with the paint each wears. Wheels
// know their axle so the drawing can steer, spin and lift them; arms and legs know their hip or
// shoulder so people can swing them as they walk.

#include <cstdint>
#include <span>

#include "core/math.h"
#include "scene/parts/model.h"
#include "window/meshes.h"

namespace convoy {

// Paints other than the model's two colours are the same on every model.
enum class Paint : uint8_t {
  kMain,
  kSecond,
  kTyre,
  kMetal,
  kGlass,
  kWood,
  kLeaf,
  kBark,
  kStone,
  kSkin,
  kDark,
  kLamp,  // glows
  kGlow,  // the main colour, glowing
  kCount
};

// A wheel that steers, one on a fixed axle, or a limb swinging in one phase or the other.
enum class PieceMotion : uint8_t { kFixed, kSteers, kRolls, kSwingA, kSwingB };

struct ModelPiece {
  MeshKind mesh;
  Paint paint;
  PieceMotion motion = PieceMotion::kFixed;
  float radius = 0.0f;  // a wheel's, for its spin
  Vec3 pivot{0.0f};     // a wheel's centre, or a limb's hip or shoulder
  // About the pivot for a moving piece, else in the model's frame.
  glm::mat4 local{1.0f};
};

std::span<const ModelPiece> model_pieces(Model::Kind kind);
// The colour of a fixed paint (sRGB); kMain, kSecond and kGlow come from the model.
Color paint_color(Paint paint);

}  // namespace convoy
