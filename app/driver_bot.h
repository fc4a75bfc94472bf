#pragma once
// The driver bot: plays a level as a player's thumbs would. Each frame it looks at the shown level's
// road (its `Route`), the vehicle and the buttons on the screen, and holds or releases the four
// driving controls (left, right, accelerate, brake); it clicks a load or drop button the level shows
// and, once the vehicle has lain on its roof, the flip-back button. It moves, touches and calls
// nothing else, so a level it wins is a level a player can win. Used by the `autodrive` scenario step
// and `convoy autoplay`.

#include <cstdint>
#include <vector>

#include "core/handle.h"
#include "core/math.h"

namespace convoy {

class Button;
class Engine;
class GameObject;
class Route;
class Vehicle;

class DriverBot {
 public:
  // Looks and sets the controls for the frame about to be stepped.
  void drive(Engine& engine);
  // Lets every control go (the bot is switched off).
  void stop(Engine& engine);

  // What happened on the way, for a report.
  int32_t times_stuck() const { return stuck_count_; }
  int32_t times_flipped() const { return flip_count_; }

 private:
  void find_level(Engine& engine);
  void click_mission_buttons(Engine& engine);
  float lane(float at) const;  // metres right of the road's middle to drive at, `at` metres along

  // A place the level sends the driver to, with where it lies against the road.
  struct Objective {
    Ref<GameObject> object;
    float along, offset;
  };

  Ref<GameObject> level_;  // the shown level object, whose road and buttons are cached below
  Ref<Route> route_;
  Ref<Vehicle> vehicle_;
  std::vector<Vec3> points_;  // the route's waypoints, in world placement
  std::vector<float> along_;  // metres along the road at each waypoint
  std::vector<Objective> objectives_;
  std::vector<Ref<Button>> buttons_;  // the level's own buttons (load, drop)
  std::vector<bool> clicked_;         // each button tapped since it last showed

  // Getting unstuck: reversing until `reverse_until` (game time), steering the other way.
  double slow_since_ = -1.0;
  double reverse_until_ = -1.0;
  float reverse_steer_ = 0.0f;
  double flip_clicked_at_ = -100.0;
  double looked_at_ = -100.0;
  int32_t stuck_count_ = 0;
  int32_t flip_count_ = 0;
};

}  // namespace convoy
