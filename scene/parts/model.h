#pragma once
// What an object looks like: one of the game's models, which the window builds in code, painted in the
// object's colours. An object with a model is drawn as it; its Renderer, if any, still says how big the
// object is for the scripts that read it, and is not drawn.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/math.h"
#include "scene/part.h"
#include "scene/parts/color.h"

namespace convoy {

template <class T>
class ClassBuilder;

class Model : public Part {
 public:
  static void describe(ClassBuilder<Model>& c);
  static constexpr const char* kTypeName = "Model";
  enum class Kind : uint8_t {
    // The eight vehicles, in the shop's order.
    kJeep,
    kMissileTruck,
    kCargoTruck,
    kFuelTanker,
    kAmmoCarrier,
    kTroopCarrier,
    kRocketLauncher,
    kHeavyHauler,
    // People, who walk when they move.
    kSoldier,
    kPoliceman,
    // Mission marks.
    kCheckpoint,
    kFinishGate,
    kLoadingPoint,
    kDropPoint,
    kBlast,
    // Loads and things by the road.
    kMissiles,
    kCrate,
    kBarrier,
    kTree,
    kRock,
    kBush,
    kCount
  };
  // As written in the scene file ("model", "colors", "scale"), checked when the part is read.
  std::string model_name = "crate";
  std::vector<std::string> color_texts;
  float scale = 1.0f;
  bool visible = true;  // scripts may hide the model without hiding the object
  // Derived by the check, so drawing parses nothing: the main colour and the second (trim, canvas),
  // the model's own where the scene gives none.
  Kind kind = Kind::kCrate;
  std::array<Color, 2> colors{Color(0.54f, 0.42f, 0.24f, 1.0f), Color(0.29f, 0.23f, 0.14f, 1.0f)};
};

// The scene-file name of a model ("jeep", "missile-truck", ...); nothing for kCount.
const char* model_name(Model::Kind kind);
// What a model wears when the scene gives no colours: olive drab for the army, navy for the police,
// signal yellow and blue for the mission marks, and so on.
std::array<Color, 2> model_colors(Model::Kind kind);
// Whether the model is one of the eight vehicles.
inline bool is_vehicle(Model::Kind kind) { return kind <= Model::Kind::kHeavyHauler; }

}  // namespace convoy
