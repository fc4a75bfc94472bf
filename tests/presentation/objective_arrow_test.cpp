/*
 * Checks which target the objective arrow picks, how it turns and when its cube is hidden. Each
 * test makes an arrow, places tagged targets, steps the engine and compares the arrow's forward
 * direction with the target. Targets tagged "aim1" are snapped to and come before "aim" ones,
 * which are turned to gradually; with neither, the stored level number decides whether the cube
 * stays.
 */
#include "presentation/objective_arrow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/missions/mission_fixture.h"

namespace convoy {
namespace {

struct Arrow {
  aim* script;
  GameObject* cube;
};

Arrow arrow(Engine& e) {
  GameObject& o = e.create_object("Arrow");
  Arrow a{&e.add_script<aim>(o), &e.create_object("Cube")};
  a.script->CubeArrow = a.cube;
  return a;
}

GameObject& target(Engine& e, const char* tag, Vec3 at) {
  GameObject& t = e.create_object(tag, tag);
  t.set_position(at);
  return t;
}

// Cosine of the angle to the point: 1 when facing it, 0 at a right angle. The point must differ
// from the object's position, or normalize divides by zero.
float facing(const GameObject& from, Vec3 at) {
  return glm::dot(from.forward(), glm::normalize(at - from.position()));
}

TEST(ObjectiveArrow, SnapsToTheNearestAim1TargetAndATieKeepsTheFirstListed) {
  Engine e(test::play_options());
  Arrow a = arrow(e);
  target(e, "aim1", {0.0f, 0.0f, 10.0f});
  target(e, "aim1", {10.0f, 0.0f, 0.0f});  // as near: the first listed wins
  target(e, "aim", {0.0f, 0.0f, -2.0f});   // nearer, but aim1 targets take precedence
  target(e, "aim1", {-30.0f, 0.0f, 0.0f});
  e.step(0.0f);  // a zero frame time still snaps
  EXPECT_NEAR(facing(a.script->game_object(), {0.0f, 0.0f, 10.0f}), 1.0f, 1e-5f);
}

TEST(ObjectiveArrow, TurnsSmoothlyTowardAimTargetsByFiveTimesTheFrameTime) {
  Engine e(test::play_options());
  Arrow a = arrow(e);
  const Vec3 at{10.0f, 0.0f, 0.0f};  // 90 degrees to the right of the arrow's forward
  target(e, "aim", at);
  e.step(0.0f);
  EXPECT_NEAR(facing(a.script->game_object(), at), 0.0f, 1e-5f);  // no time, no turn
  e.step(0.1f);                                                   // half way: 45 degrees
  EXPECT_NEAR(facing(a.script->game_object(), at), std::cos(glm::radians(45.0f)), 1e-4f);
  // Each frame halves the angle that is left, so the arrow closes in on the target without
  // overshooting.
  for (int i = 0; i < 100; ++i) e.step(0.1f);
  EXPECT_NEAR(facing(a.script->game_object(), at), 1.0f, 1e-4f);
}

TEST(ObjectiveArrow, WithNoTargetItHidesOnlyOnTheListedLevels) {
  for (int level = -1; level <= 22; ++level) {
    SCOPED_TRACE(level);
    Engine e(test::play_options());
    // Level -1 stores no number at all, which tests the default; the arrow must stay shown then.
    if (level >= 0) e.store().set_int("LevelNumber", level);
    Arrow a = arrow(e);
    e.step(0.1f);
    const bool listed = level == 2 || level == 3 || level == 4 || level == 6 || level == 7 || level == 11 ||
                        level == 12 || level == 13 || level == 15 || level == 16 || level == 20;
    EXPECT_EQ(a.cube->shown(), !listed);
  }
}

TEST(ObjectiveArrow, TargetsPresentNeverHideTheArrow) {
  Engine e(test::play_options());
  // Level 2 is on the hiding list, so it is the target that keeps the cube shown.
  e.store().set_int("LevelNumber", 2);
  Arrow a = arrow(e);
  GameObject& t = target(e, "aim", {0.0f, 0.0f, 5.0f});
  e.step(0.1f);
  EXPECT_TRUE(a.cube->shown());
  t.set_active(false);  // the last target is passed
  e.step(0.1f);
  EXPECT_FALSE(a.cube->shown());
}

}  // namespace
}  // namespace convoy
