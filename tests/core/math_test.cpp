// Placement math: Euler angles (Z, then X, then Y, read back in [0, 360)), look rotations, and
// parenting that keeps the world placement.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "tests/runtime/engine_test_util.h"

namespace convoy {
namespace {

std::string text(Vec3 v) { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }

// Two rotations are the same when they turn every axis the same way.
::testing::AssertionResult same_rotation(Quat a, Quat b, float tolerance = 1e-4f) {
  for (Vec3 axis : {kRight, kUp, kForward}) {
    const Vec3 d = a * axis - b * axis;
    if (glm::length(d) > tolerance)
      return ::testing::AssertionFailure()
             << "axis " << text(axis) << " turns to " << text(a * axis) << " vs " << text(b * axis);
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult near(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
  if (glm::length(a - b) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << text(a) << " vs " << text(b);
}

TEST(EulerAngles, RoundTripGivesTheRotationBackWithReadbackInRange) {
  struct Row {
    Vec3 in;
    bool same_angles;  // the readback equals the input (it is already the canonical triple)
  };
  const Row rows[] = {
      {{0, 0, 0}, true},      {{30, 0, 0}, true},        {{0, 45, 0}, true},        {{0, 0, 60}, true},
      {{10, 20, 30}, true},   {{350, 10, 200}, true},    {{300, 359, 1}, true},     {{89.9f, 30, 40}, true},
      {{89, 120, 300}, true}, {{271, 5, 5}, true},       {{-30, -60, -90}, false},  {{180, 0, 0}, false},
      {{120, 40, 50}, false}, {{720, 400, -360}, false}, {{90, 30, 0}, false},      {{90, 30, 40}, false},
      {{270, 10, 20}, false}, {{-90, 0, 45}, false},     {{90.05f, 10, 10}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(text(row.in));
    const Quat q = from_euler_degrees(row.in);
    const Vec3 back = to_euler_degrees(q);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f) << text(back);
      EXPECT_LT(back[i], 360.0f) << text(back);
    }
    EXPECT_TRUE(same_rotation(from_euler_degrees(back), q)) << "read back as " << text(back);
    if (row.same_angles) {
      EXPECT_TRUE(near(back, row.in, 1e-2f));
    }
  }
}

TEST(EulerAngles, ReadbackWrapsIntoRangeAndPutsGimbalLockIntoY) {
  EXPECT_TRUE(near(to_euler_degrees(from_euler_degrees({-10, 0, 0})), {350, 0, 0}, 1e-3f));
  EXPECT_TRUE(near(to_euler_degrees(from_euler_degrees({0, -90, 0})), {0, 270, 0}, 1e-3f));
  EXPECT_TRUE(near(to_euler_degrees(from_euler_degrees({0, 0, 370})), {0, 0, 10}, 1e-3f));
  const Vec3 tiny = to_euler_degrees(from_euler_degrees({0, -1e-5f, 0}));
  EXPECT_LT(tiny.y, 360.0f);
  EXPECT_TRUE(near(to_euler_degrees(from_euler_degrees({90, 30, 40})), {90, 350, 0}, 1e-2f));
  EXPECT_TRUE(near(to_euler_degrees(from_euler_degrees({270, 10, 20})), {270, 30, 0}, 1e-2f));
}

TEST(EulerAngles, AppliedZThenXThenY) {
  // Yaw turns forward to the right; pitch down is positive X.
  EXPECT_TRUE(near(from_euler_degrees({0, 90, 0}) * kForward, kRight));
  EXPECT_TRUE(near(from_euler_degrees({90, 0, 0}) * kForward, -kUp));
  // X before Y: pitching forward down first, the yaw then leaves it pointing down.
  EXPECT_TRUE(near(from_euler_degrees({90, 90, 0}) * kForward, -kUp));
  // Z before X: rolling right onto up first, the pitch then turns it forward.
  EXPECT_TRUE(near(from_euler_degrees({90, 0, 90}) * kRight, kForward));
  // Z before Y: the roll moves right onto up, which the yaw leaves alone.
  EXPECT_TRUE(near(from_euler_degrees({0, 90, 90}) * kRight, kUp));
}

TEST(LookRotation, ForwardPointsAlongTheDirectionWithoutRoll) {
  const Vec3 rows[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {-3, 0.5f, 2}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1e-3f}};
  for (Vec3 dir : rows) {
    SCOPED_TRACE(text(dir));
    const Quat q = look_rotation(dir);
    EXPECT_TRUE(near(q * kForward, glm::normalize(dir)));
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
    if (std::abs(glm::normalize(dir).y) < 0.999f) {
      EXPECT_NEAR((q * kRight).y, 0.0f, 1e-5f) << "no roll";
      EXPECT_GT((q * kUp).y, 0.0f) << "up stays up";
    }
  }
  EXPECT_TRUE(near(to_euler_degrees(look_rotation({1, 0, 0})), {0, 90, 0}, 1e-3f));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (Vec3 none : {Vec3(0), Vec3(nan, 0, 1), Vec3(std::numeric_limits<float>::infinity(), 0, 0)})
    EXPECT_TRUE(same_rotation(look_rotation(none), identity_rotation())) << text(none);
}

TEST(SlerpClamped, FactorIsClampedToTheEnds) {
  const Quat from = identity_rotation();
  const Quat to = from_euler_degrees({0, 90, 0});
  EXPECT_TRUE(same_rotation(slerp_clamped(from, to, -1.0f), from));
  EXPECT_TRUE(same_rotation(slerp_clamped(from, to, std::numeric_limits<float>::quiet_NaN()), from));
  EXPECT_TRUE(same_rotation(slerp_clamped(from, to, 2.0f), to));
  EXPECT_TRUE(same_rotation(slerp_clamped(from, to, 0.5f), from_euler_degrees({0, 45, 0})));
}

class PlacementTest : public ::testing::Test {
 protected:
  Engine engine{test::test_options()};
  GameObject& parent = engine.create_object("Parent");
  GameObject& child = engine.create_object("Child");
};

TEST_F(PlacementTest, ReparentingKeepsTheWorldPlacementUnlessAskedNotTo) {
  parent.set_position({10, 0, 0});
  parent.set_euler_angles({0, 90, 0});
  child.set_position({0, 0, 5});
  child.set_euler_angles({0, 30, 0});

  child.set_parent(&parent);
  EXPECT_TRUE(near(child.position(), {0, 0, 5}));
  EXPECT_TRUE(same_rotation(child.rotation(), from_euler_degrees({0, 30, 0})));
  EXPECT_TRUE(near(child.local_euler_angles(), {0, 300, 0}, 1e-3f));

  // Moving the parent carries the child with it.
  parent.set_position({10, 0, 1});
  EXPECT_TRUE(near(child.position(), {0, 0, 6}));

  child.set_parent(nullptr);
  EXPECT_TRUE(near(child.position(), {0, 0, 6}));
  EXPECT_TRUE(same_rotation(child.rotation(), from_euler_degrees({0, 30, 0})));

  // Without keeping the world placement, the local values stay and the world ones follow the parent.
  child.set_local_position({0, 0, 2});
  child.set_parent(&parent, false);
  EXPECT_TRUE(near(child.position(), {12, 0, 1}));
}

TEST_F(PlacementTest, ParentCycleIsAFault) {
  child.set_parent(&parent);
  EXPECT_THROW(parent.set_parent(&child), ScriptFault);
  EXPECT_THROW(parent.set_parent(&parent), ScriptFault);
  EXPECT_EQ(parent.parent(), nullptr);
}

TEST_F(PlacementTest, MovingAndTurningAboutTheObjectsOwnAxes) {
  child.set_euler_angles({0, 90, 0});
  EXPECT_TRUE(near(child.forward(), kRight));
  child.translate_self({0, 0, 2});
  EXPECT_TRUE(near(child.position(), {2, 0, 0}));
  child.rotate_self({0, 90, 0});
  EXPECT_TRUE(near(child.forward(), -kForward));
  child.look_at({2, 0, 7});
  EXPECT_TRUE(near(child.forward(), kForward));
}

}  // namespace
}  // namespace convoy
