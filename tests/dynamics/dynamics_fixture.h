/*
 * Building a Rig assembles a car in an engine of its own, activates it and runs one simulated
 * second, so a test begins with the car at rest. Tests then place obstacles and hold controls
 * through that same engine, and read results from the kept pointers.
 */
#pragma once
// The dynamics tests' vehicle: a 1.5 t four- or six-wheeler with a hull, settled on the flat ground,
// and walls, ramps and grounds to put around it.

#include <gtest/gtest.h>

#include "runtime/engine.h"
#include "tests/runtime/engine_test_util.h"

namespace convoy::test {

struct Rig {
  Engine engine{test_options()};
  GameObject* car = nullptr;
  Vehicle* vehicle = nullptr;
  RigidBody* body = nullptr;
  Button* gas_button = nullptr;

  explicit Rig(int wheels = 4) {
    car = &engine.create_object("Car", "Player");
    body = &static_cast<RigidBody&>(engine.add_part(*car, Registry::global().of<RigidBody>()));
    body->mass = 1500.0f;
    // Below the body's origin, which makes the car harder to tip over.
    body->center_of_mass = Vec3(0, -0.4f, 0);
    vehicle = static_cast<Vehicle*>(&engine.add_part(*car, Registry::global().of<Vehicle>()));
    vehicle->wheel_count = wheels;
    GameObject& hull = engine.create_object("Hull", "", true, car);
    static_cast<Collider&>(engine.add_part(hull, Registry::global().of<Collider>())).size =
        Vec3(2, 1.6f, 4.4f);
    GameObject& pad = engine.create_object("Gas");
    gas_button = static_cast<Button*>(&engine.add_part(pad, Registry::global().of<Button>()));
    vehicle->accelerate = Ref<Button>(gas_button);
    // Starts above the ground and drops, rather than starting inside it.
    car->set_position(Vec3(0, 1.2f, 0));
    engine.activate_constructed();
    engine.advance(1.0);  // settles on its wheels
  }
  // Size and trigger are set before activation; a tilted `euler` turns the wall into a ramp.
  GameObject& wall(Vec3 at, Vec3 size, bool trigger = false, Vec3 euler = Vec3(0)) {
    GameObject& w = engine.create_object("Wall");
    w.set_position(at);
    w.set_euler_angles(euler);
    auto& c = static_cast<Collider&>(engine.add_part(w, Registry::global().of<Collider>()));
    c.size = size;
    c.trigger = trigger;
    engine.activate_constructed();
    return w;
  }
  // Releases only `c`, even if it was held before the call; other held controls stay held, so
  // steering can be driven under power.
  void drive(DriveControl c, double seconds) {
    engine.vehicles().set_held(c, true);
    engine.advance(seconds);
    engine.vehicles().set_held(c, false);
  }
};

}  // namespace convoy::test
