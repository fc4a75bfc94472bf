// Contacts: enters reported once per overlap to both sides, the rigid-body rule, what is excluded,
// and the exact shape tests.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "tests/runtime/engine_test_util.h"

namespace convoy {
namespace {

using test::TestRecorder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Filters what the recorders wrote down to the contact lines, written as "A.trigger(B)" or
// "A.collision(B)", where the hearer comes first. The tests count on take() handing over only the
// lines since the last call: a second call without a new enter must come back empty.
std::vector<std::string> contacts(Engine& engine) {
  std::vector<std::string> out;
  for (const std::string& line : TestRecorder::take(engine))
    if (line.find("trigger(") != std::string::npos || line.find("collision(") != std::string::npos)
      out.push_back(line);
  return out;
}

// One engine per test, with box() to place things and step() to run a frame and collect what was
// heard. Tests that need a clean world for each row of a table make their own engine instead.
class ContactsTest : public ::testing::Test {
 protected:
  // A unit box at `position`, with a recorder and (when `rigid`) a rigid body.
  Collider& box(const std::string& name, Vec3 position, bool rigid = false, GameObject* parent = nullptr) {
    GameObject& o = engine.create_object(name, {}, true, parent);
    // The position is local, so a box with a parent is placed relative to it, while one without is
    // placed in the world.
    o.set_local_position(position);
    // Kinematic, so the body counts for the contact rule while the box stays where the test put
    // it.
    if (rigid) o.add<RigidBody>().kinematic = true;
    engine.add_script<TestRecorder>(o);
    return o.add<Collider>();
  }
  // One frame, then only the contacts of that frame, provided the earlier ones were already taken.
  std::vector<std::string> step() {
    engine.step(0.25f);
    return contacts(engine);
  }

  Engine engine{test::test_options()};
};

TEST_F(ContactsTest, EnterIsReportedOnceToBothSidesAndAgainAfterLeaving) {
  // Only A has a rigid body and only A is a trigger. That is enough for both sides to hear a
  // trigger enter.
  box("A", Vec3(0), true).trigger = true;
  GameObject& b = box("B", Vec3(0.5f, 0, 0)).game_object();
  b.get<TestRecorder>().set_enabled(false);  // a disabled script still hears contacts
  EXPECT_THAT(step(), ElementsAre("A.trigger(B)", "B.trigger(A)"));
  EXPECT_THAT(step(), IsEmpty()) << "still overlapping is not a new enter";
  // At x = 5 the unit boxes are clear of each other. Leaving writes no contact line of its own; it
  // only makes the next overlap count as new.
  b.set_position(Vec3(5, 0, 0));
  EXPECT_THAT(step(), IsEmpty());
  // The centers are 0.9 apart and the half sizes add up to 1, so the boxes overlap again.
  b.set_position(Vec3(0.9f, 0, 0));
  EXPECT_THAT(step(), ElementsAre("A.trigger(B)", "B.trigger(A)"));
}

TEST_F(ContactsTest, TriggerOnEitherSideMakesATriggerEnterElseACollision) {
  struct Row {
    bool a_trigger, b_trigger;
    const char* a_hears;
  };
  // All four combinations of the two flags; a collision is expected only when both sides are
  // solid.
  const Row rows[] = {{false, false, "A.collision(B)"},
                      {true, false, "A.trigger(B)"},
                      {false, true, "A.trigger(B)"},
                      {true, true, "A.trigger(B)"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.a_trigger ? "trigger" : "solid") + " vs " +
                 (row.b_trigger ? "trigger" : "solid"));
    // A fresh engine for each row, so no pair or recorded line of an earlier row can leak into
    // this one.
    Engine e(test::test_options());
    GameObject& a = e.create_object("A");
    a.add<RigidBody>().kinematic = true;
    a.add<Collider>().trigger = row.a_trigger;
    e.add_script<TestRecorder>(a);
    GameObject& b = e.create_object("B");
    b.add<Collider>().trigger = row.b_trigger;
    e.add_script<TestRecorder>(b);
    e.step(0.25f);
    // Takes the word between "A." and the bracket. In "A.collision(B)" the bracket is at index 11,
    // so 9 characters from index 2 give "collision", and B must hear the same kind.
    const std::string kind = std::string(row.a_hears).substr(2, std::string(row.a_hears).find('(') - 2);
    EXPECT_THAT(contacts(e), ElementsAre(row.a_hears, "B." + kind + "(A)"));
  }
}

TEST_F(ContactsTest, OnlyPairsWithARigidBodyOnOneSideOrAnAncestorTouch) {
  struct Row {
    const char* what;
    bool body_on_a, body_on_b, body_on_parent_of_a;
    bool touches;
  };
  // A and B overlap at the origin in every row, so only the placement of the rigid body decides
  // the result.
  const Row rows[] = {{"no rigid body", false, false, false, false},
                      {"body on A", true, false, false, true},
                      {"body on B", false, true, false, true},
                      {"body on both", true, true, false, true},
                      {"body on A's parent", false, false, true, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Engine e(test::test_options());
    GameObject& parent = e.create_object("Parent");
    if (row.body_on_parent_of_a) parent.add<RigidBody>().kinematic = true;
    for (const char* name : {"A", "B"}) {
      // Only A hangs under Parent. B stays a root, so a body on Parent belongs to A's side alone.
      GameObject& o = e.create_object(name, {}, true, name[0] == 'A' ? &parent : nullptr);
      if ((name[0] == 'A' && row.body_on_a) || (name[0] == 'B' && row.body_on_b))
        o.add<RigidBody>().kinematic = true;
      o.add<Collider>();
      e.add_script<TestRecorder>(o);
    }
    e.step(0.25f);
    // A touching pair gives two lines, one for each side.
    EXPECT_EQ(contacts(e).size(), row.touches ? 2u : 0u);
  }
}

// The truck's one body covers its own two colliders and those of its children Cab and Bed. These
// overlap or share a face, yet none of them may report another.
TEST_F(ContactsTest, CollidersOfOneRigidBodyNeverTouchEachOther) {
  GameObject& truck = engine.create_object("Truck");
  truck.add<RigidBody>().kinematic = true;
  truck.add<Collider>();
  truck.add<Collider>().trigger = true;
  engine.add_script<TestRecorder>(truck);
  box("Cab", Vec3(0.5f, 0, 0), false, &truck);
  box("Bed", Vec3(-0.5f, 0, 0), false, &truck);
  EXPECT_THAT(step(), IsEmpty());
  // The rock needs no body of its own, since the truck's is enough. It overlaps all four
  // colliders, and each pair is heard on both sides, which makes eight lines.
  box("Rock", Vec3(0, 0, 0));
  EXPECT_EQ(step().size(), 2u * 4u) << "the rock meets each of the truck's four colliders";
}

TEST_F(ContactsTest, DisabledColliderAndHiddenObjectReportNothingUntilBack) {
  box("A", Vec3(0), true);
  Collider& off = box("Off", Vec3(0.5f, 0, 0));
  // The parent is created hidden, so its child reports nothing although the child itself is
  // created as shown.
  GameObject& parent = engine.create_object("Parent", {}, false);
  box("Hidden", Vec3(-0.5f, 0, 0), false, &parent);
  off.enabled = false;
  EXPECT_THAT(step(), IsEmpty());
  off.enabled = true;
  // Off and Hidden have no rigid body, so A takes part in every pair this test can report.
  EXPECT_THAT(step(), ElementsAre("A.collision(Off)", "Off.collision(A)"));
  parent.set_active(true);
  // A still overlaps Off here, but that enter was already reported, so only the pair with Hidden
  // is new.
  EXPECT_THAT(step(), ElementsAre("A.collision(Hidden)", "Hidden.collision(A)"));
}

TEST_F(ContactsTest, NothingWhileTimeStandsStillAndTheEnterArrivesOnceTimeRuns) {
  box("A", Vec3(0), true);
  GameObject& b = box("B", Vec3(5, 0, 0)).game_object();
  engine.step(0.25f);
  // With the time scale at 0 a step finds no contacts. B is moved onto A during the pause, and the
  // enter must be neither reported early nor lost.
  engine.set_time_scale(0.0f);
  b.set_position(Vec3(0.5f, 0, 0));
  EXPECT_THAT(step(), IsEmpty());
  EXPECT_THAT(step(), IsEmpty());
  engine.set_time_scale(1.0f);
  EXPECT_THAT(step(), ElementsAre("A.collision(B)", "B.collision(A)"));
  EXPECT_THAT(step(), IsEmpty());
}

// C was created last but stands at the lowest x, so an order taken from positions would differ
// from the expected one: A with B, A with C, then B with C.
TEST_F(ContactsTest, EntersArriveInCreationOrderOfThePairs) {
  box("A", Vec3(0), true);
  box("B", Vec3(0.25f, 0, 0), true);
  box("C", Vec3(-0.25f, 0, 0));
  EXPECT_THAT(step(), ElementsAre("A.collision(B)", "B.collision(A)", "A.collision(C)", "C.collision(A)",
                                  "B.collision(C)", "C.collision(B)"));
}

TEST_F(ContactsTest, InjectedContactReachesBothShownSides) {
  // Neither box has a rigid body and they stand 50 apart, so no contact can arise by itself and
  // every line comes from the injection.
  Collider& a = box("A", Vec3(0));
  Collider& b = box("B", Vec3(50, 0, 0));
  engine.step(0.25f);
  // Empties the recorders, so the next reading holds only the injected contact. That one is heard
  // at once, without a step.
  contacts(engine);
  engine.inject_contact(a.game_object(), b.game_object());
  EXPECT_THAT(contacts(engine), ElementsAre("A.collision(B)", "B.collision(A)"));
  // A hidden side hears nothing, but the shown side is still told about it.
  b.game_object().set_active(false);
  engine.inject_contact(a.game_object(), b.game_object());
  EXPECT_THAT(contacts(engine), ElementsAre("A.collision(B)"));
}

// Exact shape tests: each row places B against a rigid A and says whether they touch.
TEST(ContactShapes, BoxesSpheresAndRotatedBoxesTouchExactly) {
  // For a sphere only the radius matters, and for a box only the size; the other value is a
  // filler.
  struct Side {
    bool sphere;
    Vec3 size;  // box
    float radius;
    Vec3 position;
    Vec3 euler;
  };
  struct Row {
    const char* what;
    Side a, b;
    bool touches;
  };
  const Side unit_box{false, Vec3(1), 0, Vec3(0), Vec3(0)};
  const Side ball{true, Vec3(0), 0.5f, Vec3(0), Vec3(0)};
  // Takes the side by value, so the shared shapes above stay unchanged and each row gets its own
  // placed copy.
  auto at = [](Side s, Vec3 p, Vec3 euler = Vec3(0)) {
    s.position = p;
    s.euler = euler;
    return s;
  };
  // Half its length is 2.5. Turned along the diagonal it runs into the box whose nearest edge is
  // about 1.41 away; turned across, it misses that box though their bounds overlap. Turned by Z
  // first it stands upright and meets the box spanning y 1.5 to 2.5, while Y first would leave it
  // leaning and miss.
  const Side stick{false, Vec3(5, 0.2f, 0.2f), 0, Vec3(0), Vec3(0)};
  // Exact contact counts as touching: two balls of radius 0.5 touch at distance 1. Near a corner
  // at (0.5, 0.5), a ball at (0.8, 0.8) is about 0.42 away and touches, while one at (0.9, 0.9) is
  // about 0.57 away and does not. A unit box turned by 45 degrees reaches about 0.71, so with a
  // neighbor's half size of 0.5 it touches at 1.2.
  const Row rows[] = {
      {"spheres at touching distance", ball, at(ball, Vec3(1, 0, 0)), true},
      {"spheres just beyond touching", ball, at(ball, Vec3(1.001f, 0, 0)), false},
      {"spheres overlapping on a diagonal", ball, at(ball, Vec3(0.6f, 0.79f, 0)), true},
      {"sphere touching a box face", unit_box, at(ball, Vec3(0, 0, 1)), true},
      {"sphere just beyond a box face", unit_box, at(ball, Vec3(0, 0, 1.01f)), false},
      {"sphere near a box corner, inside the bounds", unit_box, at(ball, Vec3(0.8f, 0.8f, 0)), true},
      {"sphere off a box corner, bounds overlap", unit_box, at(ball, Vec3(0.9f, 0.9f, 0)), false},
      {"sphere against a turned box", at(unit_box, Vec3(0), Vec3(0, 45, 0)), at(ball, Vec3(1.2f, 0, 0)),
       true},
      {"boxes sharing a face", unit_box, at(unit_box, Vec3(1, 0, 0)), true},
      {"boxes just apart", unit_box, at(unit_box, Vec3(1.01f, 0, 0)), false},
      {"turned box reaching a corner", at(unit_box, Vec3(0), Vec3(0, 45, 0)), at(unit_box, Vec3(1.2f, 0, 0)),
       true},
      {"stick along the diagonal", at(stick, Vec3(0), Vec3(0, -45, 0)), at(unit_box, Vec3(1.5f, 0, 1.5f)),
       true},
      {"stick across the diagonal, bounds overlap", at(stick, Vec3(0), Vec3(0, 45, 0)),
       at(unit_box, Vec3(1.5f, 0, 1.5f)), false},
      {"stick tilted by Z then Y", at(stick, Vec3(0), Vec3(0, -45, 90)), at(unit_box, Vec3(0, 2, 0)), true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Engine e(test::test_options());
    int n = 0;
    for (const Side& side : {row.a, row.b}) {
      GameObject& o = e.create_object(n == 0 ? "A" : "B");
      o.set_position(side.position);
      o.set_euler_angles(side.euler);
      // The increment sits in this condition, so the first side, A, gets the body, and the name
      // above is chosen before n changes.
      if (n++ == 0) o.add<RigidBody>().kinematic = true;
      Collider& c = o.add<Collider>();
      c.shape = side.sphere ? Collider::Shape::kSphere : Collider::Shape::kBox;
      c.size = side.size;
      c.radius = side.radius;
      e.add_script<TestRecorder>(o);
    }
    e.step(0.25f);
    EXPECT_EQ(contacts(e).size(), row.touches ? 2u : 0u);
  }
}

// The broad-phase tests run with each form of the sweep's eight-candidate test: the AVX2 one (where the
// processor has it; elsewhere both runs use the other) and the two halves of four.
class ContactBroadPhase : public testing::TestWithParam<bool> {
 protected:
  // The choice is static and outlives a test's engine, so TearDown must turn the wide form back on
  // for whatever runs next.
  void SetUp() override { ContactWorld::allow_wide_sweep(GetParam()); }
  void TearDown() override { ContactWorld::allow_wide_sweep(true); }
};
INSTANTIATE_TEST_SUITE_P(Lanes, ContactBroadPhase, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& lanes) {
                           // Gives each run a readable suffix, so a failure shows which form of
                           // the sweep it came from.
                           return lanes.param ? "Wide" : "Halves";
                         });

// The broad phase must find exactly the pairs a test of every pair finds, as things spread over space,
// move, and differ widely in size.
TEST_P(ContactBroadPhase, FindsTheSameEntersAsTestingEveryPair) {
  struct Ball {
    GameObject* object;
    float radius;
    bool body;
  };
  Engine engine(test::test_options());
  // A fixed seed, so a failing layout comes back on the next run.
  std::mt19937 rng(20240601);
  std::uniform_real_distribution<float> coord(-15.0f, 15.0f), size(0.2f, 1.5f);
  std::vector<Ball> balls;
  for (int i = 0; i < 300; ++i) {
    GameObject& o = engine.create_object(fmt::format("S{}", i));
    // Even numbers carry a body, so a pair of two odd balls must never be reported, however deep
    // the overlap.
    const bool body = i % 2 == 0;
    if (body) o.add<RigidBody>().kinematic = true;
    Collider& c = o.add<Collider>();
    c.shape = Collider::Shape::kSphere;
    c.radius = i % 50 == 0 ? 8.0f : size(rng);  // a few far larger than the rest
    engine.add_script<TestRecorder>(o);
    balls.push_back({&o, c.radius, body});
  }
  using Pair = std::pair<std::string, std::string>;
  auto scatter = [&] {
    // Height is squeezed to a fifth, from -3 to 3, so the balls lie in a flat crowd and many of
    // them touch.
    for (Ball& b : balls) b.object->set_position(Vec3(coord(rng), coord(rng) * 0.2f, coord(rng)));
  };
  // The reference: every pair with at least one body, compared by squared distance, with the lower
  // number first in the pair.
  auto touching = [&] {
    std::set<Pair> out;
    for (std::size_t i = 0; i < balls.size(); ++i)
      for (std::size_t j = i + 1; j < balls.size(); ++j) {
        if (!balls[i].body && !balls[j].body) continue;
        const Vec3 d = balls[i].object->position() - balls[j].object->position();
        const float r = balls[i].radius + balls[j].radius;
        if (glm::dot(d, d) <= r * r) out.insert({balls[i].object->name(), balls[j].object->name()});
      }
    return out;
  };
  auto reported = [&engine] {
    std::set<Pair> out;
    for (const std::string& line : contacts(engine)) {
      const std::string self = line.substr(0, line.find('.'));
      const auto open = line.find('(');
      // Drops the opening and closing brackets. In "S3.collision(S12)" the length is 17 and the
      // bracket is at 12, so 3 characters remain: "S12".
      const std::string other = line.substr(open + 1, line.size() - open - 2);
      // Each enter reaches both sides; keep the side whose number is lower.
      if (std::stoi(self.substr(1)) < std::stoi(other.substr(1))) out.insert({self, other});
    }
    return out;
  };
  std::set<Pair> before;
  for (int frame = 0; frame < 4; ++frame) {
    SCOPED_TRACE(frame);
    scatter();
    engine.step(0.25f);
    const std::set<Pair> now = touching();
    // Only pairs that did not touch in the frame before are enters; those that go on touching must
    // stay silent.
    std::set<Pair> fresh;
    for (const Pair& p : now)
      if (!before.count(p)) fresh.insert(p);
    // Guards against a layout without contacts, where the comparison below would pass without
    // testing anything.
    EXPECT_FALSE(now.empty());
    EXPECT_EQ(reported(), fresh);
    before = now;
  }
}

// The incremental broad phase against a test of every pair over many small frames: most things drift a
// little or stand still (so their pairs persist and their tests are kept), parents carry children along,
// and colliders are switched off, hidden, resized, destroyed and added. The enters must be the same, in
// the same order (by the pair's creation order), every frame.
TEST_P(ContactBroadPhase, IncrementalEntersMatchTestingEveryPairOverRandomMotion) {
  struct Thing {
    GameObject* object;
    Collider* collider;
    Vec3 step;
  };
  Engine engine(test::test_options());
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<Thing> things;  // in collider creation order
  int made = 0;
  // Appends to the list in creation order, which the reference relies on for the order of its
  // expected lines. The step is kept for each thing, so a drifting one keeps its direction.
  auto make = [&](GameObject* parent) {
    GameObject& o = engine.create_object(fmt::format("T{}", made++), {}, true, parent);
    o.set_local_position(parent ? Vec3(unit(rng) - 0.5f, 0, unit(rng) - 0.5f)
                                : Vec3(unit(rng) * 12.0f, unit(rng), unit(rng) * 12.0f));
    if (unit(rng) < 0.5f) o.add<RigidBody>().kinematic = true;
    Collider& c = o.add<Collider>();
    if (unit(rng) < 0.5f) {
      c.shape = Collider::Shape::kSphere;
      c.radius = 0.2f + 0.6f * unit(rng);
    } else {
      // About one box in twenty may reach 6.3 along a side, while the others stay within 1.5, so
      // large and small things mix.
      c.size = Vec3(0.3f) + Vec3(unit(rng), unit(rng), unit(rng)) * (unit(rng) < 0.05f ? 6.0f : 1.2f);
    }
    c.trigger = unit(rng) < 0.2f;
    engine.add_script<TestRecorder>(o);
    // A third stand still; the rest drift up to 5 cm a frame.
    const Vec3 step = unit(rng) < 0.33f ? Vec3(0) : Vec3(unit(rng) - 0.5f, 0, unit(rng) - 0.5f) * 0.1f;
    things.push_back({&o, &c, step});
  };
  // Every tenth thing becomes the child of the one three places back, as T9 under T6. Those
  // parents are always roots, so the nesting is one level deep.
  for (int i = 0; i < 150; ++i) make(i % 10 == 9 ? things[things.size() - 3].object : nullptr);

  // Finds the nearest body on the object itself or above it; null when there is none.
  auto body_of = [](const GameObject* o) -> const GameObject* {
    for (; o; o = o->parent())
      if (o->find<RigidBody>()) return o;
    return nullptr;
  };
  // Axis-aligned boxes and spheres only, so the reference is plain arithmetic.
  auto touch = [](const GameObject& a, const Collider& ca, const GameObject& b, const Collider& cb) {
    const Vec3 pa = a.position() + ca.center, pb = b.position() + cb.center;
    const bool sa = ca.shape == Collider::Shape::kSphere, sb = cb.shape == Collider::Shape::kSphere;
    if (sa && sb) return glm::distance(pa, pb) <= ca.radius + cb.radius;
    if (!sa && !sb) {
      const Vec3 gap = glm::abs(pa - pb) - (ca.size + cb.size) * 0.5f;
      return gap.x <= 0 && gap.y <= 0 && gap.z <= 0;
    }
    // For a sphere and a box, the sphere's center is clamped into the box to get the box's nearest
    // point, and they touch when that point lies within the radius. A center inside the box clamps
    // to itself, at distance 0.
    const Vec3 sc = sa ? pa : pb, bc = sa ? pb : pa, half = (sa ? cb.size : ca.size) * 0.5f;
    return glm::distance(sc, glm::clamp(sc, bc - half, bc + half)) <= (sa ? ca.radius : cb.radius);
  };
  using Key = std::pair<uint32_t, uint32_t>;
  std::set<Key> before;
  for (int frame = 0; frame < 60; ++frame) {
    SCOPED_TRACE(frame);
    // Only roots are moved by their step. Children change their world position through the parent,
    // which the broad phase must notice too.
    for (Thing& t : things)
      if (t.object->parent() == nullptr) t.object->set_local_position(t.object->local_position() + t.step);
    // Changes of state, a few per frame.
    Thing& pick = things[rng() % things.size()];
    // At most one thing changes per frame, and one roll in six changes nothing, so most pairs
    // carry over from frame to frame.
    switch (rng() % 6) {
      case 0:
        pick.collider->enabled = !pick.collider->enabled;
        break;
      case 1:
        pick.object->set_active(!pick.object->active_self());
        break;
      case 2:
        // Size and radius grow together, because only one of them counts for the shape and the
        // pick may be either.
        pick.collider->size *= 1.3f;
        pick.collider->radius *= 1.3f;
        break;
      case 3:
        // Only a thing without children is destroyed, so no other entry of the list hangs under
        // it.
        if (pick.object->children().empty()) {
          engine.destroy(*pick.object);
          std::erase_if(things, [&](const Thing& t) { return t.object == pick.object; });
        }
        break;
      case 4:
        // A new thing goes to the end of the list, which keeps the list in creation order.
        make(nullptr);
        break;
      default:
        break;
    }
    engine.step(0.25f);  // first, so that what it activates and destroys is in effect for the reference
    std::set<Key> now;
    std::vector<std::string> expected;
    // Walking i below j over the creation order yields the expected lines in the very order the
    // engine must report them.
    for (std::size_t i = 0; i < things.size(); ++i)
      for (std::size_t j = i + 1; j < things.size(); ++j) {
        const Thing &a = things[i], &b = things[j];
        const GameObject* body = body_of(a.object);
        if (!a.collider->enabled || !b.collider->enabled || !a.object->shown() || !b.object->shown() ||
            a.object->destroy_pending() || b.object->destroy_pending())
          continue;
        // Equal bodies cover two cases at once: both colliders belong to one rigid body, or
        // neither has any and both results are null.
        if (body == body_of(b.object) || !touch(*a.object, *a.collider, *b.object, *b.collider)) continue;
        const Key k{a.collider->uid(), b.collider->uid()};
        // Recorded before the check for an old pair. Otherwise a lasting overlap would drop out of
        // the set and be expected as a new enter in the next frame.
        now.insert(k);
        if (before.count(k)) continue;
        const char* kind = a.collider->trigger || b.collider->trigger ? "trigger" : "collision";
        expected.push_back(fmt::format("{}.{}({})", a.object->name(), kind, b.object->name()));
        expected.push_back(fmt::format("{}.{}({})", b.object->name(), kind, a.object->name()));
      }
    // Compares whole lists, so a wrong order, kind or side fails as surely as a missing pair.
    EXPECT_EQ(contacts(engine), expected);
    // A pair that was disabled, hidden or parted this frame is absent here, so its return counts
    // as a fresh enter.
    before = now;
  }
}

// Rows of boxes packed so tightly that each reaches a dozen or more others in its own strip and the
// next, more than the sweep takes at once; they shuffle a little every frame, so pairs begin, end and
// change which side finds them. The touching pairs and the enters must match a test of every pair.
TEST_P(ContactBroadPhase, ACrowdWhereEachReachesManyOthersFindsEveryPair) {
  Engine engine(test::test_options());
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> jitter(-0.04f, 0.04f);
  std::vector<GameObject*> boxes;
  std::vector<uint32_t> uid;
  for (int row = 0; row < 4; ++row)
    for (int i = 0; i < 25; ++i) {
      GameObject& o = engine.create_object(fmt::format("R{}_{}", row, i));
      // Boxes of size 1 stand 0.06 apart, so the first of a row reaches the next 16 (0.96) but not
      // the 17th (1.02). Rows are 0.9 apart, so neighboring rows touch at first and those two
      // apart (1.8) do not.
      o.set_local_position(Vec3(0.06f * static_cast<float>(i), 0, 0.9f * static_cast<float>(row)));
      o.add<RigidBody>().kinematic = true;
      // Kept at the same index as its box, so the reference can build the key of a pair from i and
      // j.
      uid.push_back(o.add<Collider>().uid());
      engine.add_script<TestRecorder>(o);
      boxes.push_back(&o);
    }
  using Key = std::pair<uint32_t, uint32_t>;
  using Names = std::pair<std::string, std::string>;
  std::set<Key> before;
  for (int frame = 0; frame < 8; ++frame) {
    SCOPED_TRACE(frame);
    for (GameObject* o : boxes)
      o->set_local_position(o->local_position() + Vec3(jitter(rng), 0, jitter(rng)));
    engine.step(0.25f);
    std::multiset<Names> fresh;  // each enter reaches both sides, so each pair twice
    for (const std::string& line : contacts(engine)) {
      const std::string self = line.substr(0, line.find('.'));
      const auto open = line.find('(');
      const std::string other = line.substr(open + 1, line.size() - open - 2);
      // The names are put in a fixed order, so the lines of both sides become the same entry,
      // counted twice.
      fresh.insert({std::min(self, other), std::max(self, other)});
    }
    std::set<Key> now;
    std::multiset<Names> expected;
    for (std::size_t i = 0; i < boxes.size(); ++i)
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        const Vec3 gap = glm::abs(boxes[i]->position() - boxes[j]->position());
        // Two unit boxes touch while their centers are at most 1 apart on every axis, so one
        // larger gap rules the pair out.
        if (gap.x > 1.0f || gap.y > 1.0f || gap.z > 1.0f) continue;
        const Key k{std::min(uid[i], uid[j]), std::max(uid[i], uid[j])};
        now.insert(k);
        if (before.count(k)) continue;
        const std::string &x = boxes[i]->name(), &y = boxes[j]->name();
        // Added twice to match the two lines of an enter; a side that heard nothing, or heard
        // twice, would change the count.
        for (int side = 0; side < 2; ++side) expected.insert({std::min(x, y), std::max(x, y)});
      }
    // This is the full list of pairs in contact now, not only the enters, so it also catches an
    // old pair that was wrongly dropped or kept.
    const auto touching = engine.contacts().touching();
    EXPECT_EQ(std::set<Key>(touching.begin(), touching.end()), now);
    // The set above would hide a pair listed twice, for example one found from both strips, so the
    // sizes are compared as well.
    EXPECT_EQ(touching.size(), now.size()) << "each pair once";
    EXPECT_EQ(fresh, expected);
    before = now;
  }
}

}  // namespace
}  // namespace convoy
