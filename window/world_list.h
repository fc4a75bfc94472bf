#pragma once
// What the world draw puts on screen this frame, as instance lists by mesh: every shown object's
// model (its pieces placed, its wheels steered and rolled by how far it went, its limbs swung as it
// walks), or its Renderer's shape where it has no model, the ground, and the trees, rocks and bushes
// scattered off the roads and the way between the level's things near the view. A vehicle without a model is
// drawn as a jeep in its renderer's colour. The lists and the per-object motion are kept and reused: once
// grown, a frame allocates nothing.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/handle.h"
#include "core/math.h"
#include "scene/parts/color.h"
#include "scene/parts/model.h"
#include "scene/parts/vehicle.h"
#include "window/camera.h"
#include "window/meshes.h"
#include "window/particles.h"

namespace convoy {

class Engine;
class GameObject;

struct Instance {
  float model[16];
  float color[4];
  float params[4];  // x: the surface (world_shaders.h); y: a road's width; z: 1 when it runs along x
};

// A square of kPlantTileCells x kPlantTileCells scatter cells: the plants are drawn a tile at a time,
// each tile's baked into one mesh the first time it is seen (see WorldDraw). One draw per plant piece
// cost SwiftShader most of the frame: it sets up each instance of a draw as a draw of its own.
struct PlantTile {
  int32_t x = 0, z = 0;
  bool operator==(const PlantTile&) const = default;
};
inline constexpr int kPlantTileCells = 3;

class WorldList {
 public:
  // `particles`, when given, hears the dust of moving wheels and the smoke of blasts and of vehicles
  // on their side or roof, and steps by the game time since the last collect.
  void collect(Engine& engine, const CameraView& camera, bool snow, Particles* particles = nullptr);
  // Forgets the objects' motion and the scene (another engine comes next).
  void forget_world() {
    motion_.clear();
    scene_.clear();
    last_time_ = -1.0;
  }
  const std::vector<Instance>& opaque(MeshKind k) const { return opaque_[static_cast<std::size_t>(k)]; }
  // The plant tiles the view may see this frame (near enough to the view's target, in its cone).
  const std::vector<PlantTile>& plant_tiles() const { return tiles_; }
  // What grows in `tile`, each plant's pieces as instances, kept off the roads and the level's way
  // as this frame's collect found them; appended to `out`. Call after collect, in the same frame.
  void plants_in(Engine& engine, PlantTile tile, bool snow, std::vector<Instance>& out);
  // A tile's ground along x and z.
  static void tile_bounds(PlantTile tile, glm::vec2& lo, glm::vec2& hi);
  const std::vector<Instance>& clear(MeshKind k) const { return clear_[static_cast<std::size_t>(k)]; }
  std::size_t instances() const;
  // The height of the flat ground (under a terrain's lowest point where one is shown), and where it
  // leaves a hole for the terrain (lo > hi for none): a software renderer shades the flat ground's
  // pixels under the terrain though the depth test then hides them.
  void set_ground_floor(float y) { floor_ = y; }
  void set_ground_hole(glm::vec2 lo, glm::vec2 hi) {
    hole_lo_ = lo;
    hole_hi_ = hi;
  }
  // A shown terrain's road (its middle line in world placement): plants keep off it too.
  // The shown level's own seed (its terrain's), mixed into the scene's: each level its own woods.
  void set_level_seed(uint32_t seed) { level_seed_ = seed; }
  // Held, not copied: the caller keeps the points while they are set (nullptr for none).
  void set_route(const std::vector<Vec3>* points, float width) {
    route_ = points;
    route_width_ = width;
  }
  // How far from the view's target plants are drawn at most (a slow device's detail holds them nearer).
  void set_plant_reach(float metres) { plant_reach_ = metres; }
  // Where the player's vehicle stands (what the shadow map follows), if one is shown.
  bool has_player() const { return has_player_; }
  Vec3 player() const { return player_; }

 private:
  // How far an object has moved: wheels roll and legs swing by it.
  struct Motion {
    ObjectId id;
    Vec3 last{0.0f};
    float travelled = 0.0f;
    float step = 0.0f;  // metres this frame
    float owed = 0.0f;  // puffs of dust due but not yet thrown
  };
  struct Road {
    Vec3 centre;
    Quat rotation;
    float half_x, half_z;
  };
  void add(MeshKind mesh, const glm::mat4& model, const Color& color, int surface, float extra = 0.0f,
           float extra2 = 0.0f);
  // A driven vehicle's wheels as the dynamics left them, in its object's frame: its model's wheels
  // ride up and down with them.
  struct Springs {
    std::array<Vec3, Vehicle::kMaxWheels> at{};
    std::array<float, Vehicle::kMaxWheels> travel{};
    int count = 0;
    float mean = 0.0f;
    // False while the dynamics has not placed the wheels yet.
    bool read(const Vehicle& v, Vec3 position, Quat rotation);
    float lift(Vec3 pivot) const;
  };
  void add_model(Model::Kind kind, const std::array<Color, 2>& colors, const glm::mat4& root, float travelled,
                 float steer_degrees, bool snow, const Springs* springs = nullptr);
  Motion& travelled(const GameObject& object, Vec3 position, Quat rotation);
  void emit(Model::Kind kind, Motion* motion, const glm::mat4& root, Quat rotation, bool snow);
  // The plant tiles in view.
  void scatter(const CameraView& camera);
  bool kept_clear(Vec3 p) const;
  // The flat ground about `centre` (at the floor's height), round the terrain's hole.
  void add_ground(Vec3 centre);

  std::array<std::vector<Instance>, kMeshKinds> opaque_, clear_;
  std::vector<PlantTile> tiles_;
  std::vector<Instance>* into_ = nullptr;  // where add() puts instances while plants_in runs
  std::vector<Motion> motion_;             // by object slot
  std::vector<Road> roads_;
  // Where the level's things stand, in the order the scene made them: a mission's pieces follow its
  // route, so the way between one and the next is kept clear of plants too.
  std::vector<Vec3> marks_;
  const std::vector<Vec3>* route_ = nullptr;
  float route_width_ = 0.0f;
  float floor_ = -0.02f;
  glm::vec2 hole_lo_{1.0f}, hole_hi_{0.0f};
  float plant_reach_ = 1e9f;
  std::string scene_;
  uint32_t seed_ = 0, level_seed_ = 0;
  Particles* particles_ = nullptr;
  float dt_ = 0.0f;
  double last_time_ = -1.0;
  bool has_player_ = false;
  Vec3 player_{0.0f};
};

}  // namespace convoy
