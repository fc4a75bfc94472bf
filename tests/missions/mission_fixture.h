#pragma once
// Shared helpers of the mission tests: trigger volumes carrying a script, tagged objects that enter
// them, the player's vehicle, and counts of the controller's outcomes in the debug log.

#include <string>
#include <utility>

#include "tests/play/play_fixture.h"

namespace convoy::test {

// A trigger volume at `at` carrying script T.
template <class T>
T& volume(Engine& engine, std::string name, Vec3 at = Vec3(0.0f), bool shown = true) {
  GameObject& object = engine.create_object(std::move(name), {}, shown);
  object.set_position(at);
  Collider& box = object.add<Collider>();
  box.trigger = true;
  box.size = Vec3(4.0f);
  return engine.add_script<T>(object);
}

// An object with a solid box, far from the volumes and from every other such object, so contacts are
// only the injected ones.
inline GameObject& tagged(Engine& engine, std::string tag, std::string name = "Thing") {
  static float next_x = 500.0f;
  GameObject& o = engine.create_object(std::move(name), std::move(tag));
  o.add<Collider>();
  o.set_position({next_x += 20.0f, 0.0f, 500.0f});
  return o;
}

// The player's vehicle: tagged "Player", with a rigid body, away from the volumes.
inline GameObject& player_vehicle(Engine& engine, std::string name = "Vehicle") {
  GameObject& car = tagged(engine, "Player", std::move(name));
  car.add<RigidBody>();
  return car;
}

// Every WinLevel writes one line starting so; every Levelfailed writes "Failed".
inline int wins(Engine& engine) {
  int n = 0;
  for (const std::string& l : engine.log().debug.lines()) n += l.rfind("Normalized time", 0) == 0 ? 1 : 0;
  return n;
}
inline int failures(Engine& engine) { return count_lines(engine.log().debug, "Failed"); }

// A template whose copies are one object tagged as given.
class TaggedTemplate : public Template {
 public:
  explicit TaggedTemplate(std::string tag) : tag_(std::move(tag)) {}
  const std::string& id() const override { return tag_; }
  GameObject& instantiate(World& world, Vec3 position, Quat rotation) const override {
    GameObject& o = world.create_object(tag_, tag_);
    o.set_position(position);
    o.set_rotation(rotation);
    return o;
  }

 private:
  std::string tag_;
};

}  // namespace convoy::test
