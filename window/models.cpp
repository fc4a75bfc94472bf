/*
 * Turns each model kind into a list of painted, placed mesh pieces and gives the colour of the
 * fixed paints. A function per shape fills a local Builder, whose calls append pieces in order,
 * and hands the list over with done(). The trucks share truck() for wheels, chassis and cab and
 * then add their own load behind it. build() picks the function for a kind; model_pieces() runs it
 * for every kind on its first call, keeps the lists in a static table and returns views into them.
 * Sizes are full extents, so a piece reaches half its size to either side of its centre.
 */
#include "window/models.h"

#include <array>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

namespace convoy {

namespace {

using K = Model::Kind;
using M = MeshKind;
using P = Paint;

// Gives the turn as a 4x4 matrix, so that it can stand between a move and a scale in one product.
glm::mat4 euler(Vec3 degrees) { return glm::mat4_cast(from_euler_degrees(degrees)); }

// Collects pieces; the calls that add return the builder, so they can be chained. Pieces from
// add() and add_in() keep the default kFixed motion and are placed in the model's frame, while
// wheel() and limb() set a pivot and place their pieces about it.
class Builder {
 public:
  // A piece of `size` centred at `at`, turned by `turn` (Euler degrees).
  Builder& add(M mesh, Vec3 at, Vec3 size, P paint, Vec3 turn = Vec3(0.0f)) {
    ModelPiece p{mesh, paint};
    // The product works from right to left: stretch, turn, move. The size therefore counts along
    // the mesh's axes before the turn: a cylinder of size (0.24, 0.06, 0.24) turned 90 degrees
    // about x ends up 0.06 deep along z.
    p.local = glm::scale(glm::translate(glm::mat4(1.0f), at) * euler(turn), size);
    pieces_.push_back(p);
    return *this;
  }
  // A piece placed in a frame that is itself turned (a rack, a launcher pod): `at` in that frame.
  Builder& add_in(const glm::mat4& frame, M mesh, Vec3 at, Vec3 size, P paint, Vec3 turn = Vec3(0.0f)) {
    ModelPiece p{mesh, paint};
    // The frame is applied last, outside the piece's own move and turn, so everything placed in it
    // leans as one body. Sizes stay in metres as long as the frame holds just a move and a turn.
    p.local = glm::scale(frame * glm::translate(glm::mat4(1.0f), at) * euler(turn), size);
    pieces_.push_back(p);
    return *this;
  }
  // A wheel of radius r and width w at its centre, its axle along x.
  Builder& wheel(Vec3 centre, float r, float w, bool steers) {
    // The centre is kept in the pivot and left out of the local matrix; putting it in both would
    // place the wheel twice as far out.
    ModelPiece tyre{M::kCylinder, P::kTyre, steers ? PieceMotion::kSteers : PieceMotion::kRolls, r, centre};
    // The axle's turn is applied at draw time; this is the wheel about its own centre.
    tyre.local = glm::scale(euler(Vec3(0, 0, 90)), Vec3(2 * r, w, 2 * r));
    pieces_.push_back(tyre);
    // Copying the tyre gives the hub and the bar the same motion, radius and pivot, so the three
    // steer and spin together.
    ModelPiece hub = tyre;
    hub.paint = P::kMetal;
    // Each layer is a little wider than the last, or its ends would vanish inside it: with w =
    // 0.34 the hub is 0.367 wide and the bar 0.381.
    hub.local = glm::scale(euler(Vec3(0, 0, 90)), Vec3(r * 1.1f, w * 1.08f, r * 1.1f));
    pieces_.push_back(hub);
    // A bar across the hub, so the spin shows.
    ModelPiece bar = tyre;
    bar.mesh = M::kBox;
    bar.paint = P::kDark;
    bar.local = glm::scale(glm::mat4(1.0f), Vec3(w * 1.12f, r * 0.25f, r * 1.5f));
    pieces_.push_back(bar);
    return *this;
  }
  // An arm or a leg hanging from `pivot`, `size` long downwards.
  Builder& limb(Vec3 pivot, Vec3 size, P paint, bool phase_a) {
    ModelPiece p{M::kBox, paint, phase_a ? PieceMotion::kSwingA : PieceMotion::kSwingB, 0.0f, pivot};
    // Shifting the box down by half its length puts its top face at the pivot, so a turn about the
    // pivot swings the far end. A leg 0.88 long from a hip at 0.9 ends 0.02 above the ground.
    p.local = glm::scale(glm::translate(glm::mat4(1.0f), Vec3(0, -size.y * 0.5f, 0)), size);
    pieces_.push_back(p);
    return *this;
  }
  // Moves the list out rather than copying it, so this must be the last call on a builder.
  std::vector<ModelPiece> done() { return std::move(pieces_); }

 private:
  std::vector<ModelPiece> pieces_;
};

// A mirrored pair of discs facing along z. Mind the order of the arguments: depth, height, then
// the distance of each from the middle.
void lamps(Builder& b, float z, float y, float x) {
  for (float s : {-1.0f, 1.0f})
    b.add(M::kCylinder, Vec3(s * x, y, z), Vec3(0.24f, 0.06f, 0.24f), P::kLamp, Vec3(90, 0, 0));
}

std::vector<ModelPiece> jeep() {
  Builder b;
  const float r = 0.42f;
  // The wheel centres stand at height r, which sets the tyres on y = 0. Only the front pair, at
  // +z, steers.
  for (float s : {-1.0f, 1.0f}) {
    b.wheel(Vec3(s * 0.92f, r, 1.3f), r, 0.34f, true);
    b.wheel(Vec3(s * 0.92f, r, -1.3f), r, 0.34f, false);
  }
  // The tyre at the tail is placed with add(), not wheel(), so it stays still while the four on
  // the axles turn. Its 0.84 is 2 * r written out, so a change of r has to be made here as well.
  b.add(M::kBox, Vec3(0, 0.55f, 0), Vec3(1.6f, 0.25f, 3.7f), P::kDark)
      .add(M::kBevelBox, Vec3(0, 0.95f, -0.1f), Vec3(1.9f, 0.62f, 3.8f), P::kMain)
      .add(M::kBevelBox, Vec3(0, 1.27f, 1.2f), Vec3(1.8f, 0.22f, 1.4f), P::kMain)
      .add(M::kBox, Vec3(0, 1.62f, 0.45f), Vec3(1.72f, 0.62f, 0.07f), P::kGlass, Vec3(-18, 0, 0))
      .add(M::kBevelBox, Vec3(0, 1.42f, -0.45f), Vec3(1.5f, 0.42f, 0.55f), P::kDark)
      .add(M::kBox, Vec3(0, 2.0f, -0.95f), Vec3(1.8f, 0.09f, 0.09f), P::kMetal)
      .add(M::kBox, Vec3(0.86f, 1.62f, -0.95f), Vec3(0.09f, 0.76f, 0.09f), P::kMetal)
      .add(M::kBox, Vec3(-0.86f, 1.62f, -0.95f), Vec3(0.09f, 0.76f, 0.09f), P::kMetal)
      .add(M::kCylinder, Vec3(0, 1.15f, -2.1f), Vec3(0.84f, 0.3f, 0.84f), P::kTyre, Vec3(90, 0, 0))
      .add(M::kBox, Vec3(0, 0.62f, 2.0f), Vec3(2.0f, 0.2f, 0.16f), P::kDark)
      .add(M::kBox, Vec3(0, 1.02f, 1.91f), Vec3(1.0f, 0.3f, 0.05f), P::kDark)
      .add(M::kBevelBox, Vec3(0, 1.28f, -1.5f), Vec3(1.86f, 0.16f, 0.9f), P::kSecond);
  lamps(b, 1.93f, 1.05f, 0.66f);
  return b.done();
}

// A truck's cab at the front of a chassis `length` long, on a steering axle and `rear` axles.
void truck(Builder& b, float length, std::initializer_list<float> rear, float cab_width = 2.2f) {
  // Cab, lamps and steering axle are measured from the front end, so they move with the length,
  // while the rear axles are given as z in the model's frame and stay put.
  const float r = 0.5f, front = length * 0.5f;
  for (float s : {-1.0f, 1.0f}) {
    b.wheel(Vec3(s * 0.98f, r, front - 1.0f), r, 0.4f, true);
    for (float z : rear) b.wheel(Vec3(s * 0.98f, r, z), r, 0.4f, false);
  }
  // The cab's back wall is at front - 1.85, and a load has to end behind it: on a 6.2 m truck that
  // is z = 1.25, and the missile truck's deck stops at 1.05. The side windows are a single box
  // through the cab, 0.02 wider than it, so 0.01 of glass shows on each side.
  b.add(M::kBox, Vec3(0, 0.78f, 0), Vec3(1.5f, 0.32f, length - 0.3f), P::kDark)
      .add(M::kBevelBox, Vec3(0, 1.8f, front - 0.95f), Vec3(cab_width, 1.55f, 1.8f), P::kMain)
      .add(M::kBevelBox, Vec3(0, 1.25f, front - 0.2f), Vec3(cab_width - 0.1f, 0.75f, 0.5f), P::kMain)
      .add(M::kBox, Vec3(0, 2.15f, front - 0.06f), Vec3(cab_width - 0.3f, 0.62f, 0.06f), P::kGlass)
      .add(M::kBox, Vec3(0, 2.15f, front - 1.05f), Vec3(cab_width + 0.02f, 0.5f, 0.9f), P::kGlass)
      .add(M::kBox, Vec3(0, 1.25f, front + 0.06f), Vec3(1.4f, 0.5f, 0.05f), P::kDark)
      .add(M::kBox, Vec3(0, 0.7f, front + 0.1f), Vec3(cab_width + 0.1f, 0.24f, 0.2f), P::kDark);
  // The guards share the steering axle's z; their underside at 1.02 just clears the tyre tops at
  // 1.0.
  for (float s : {-1.0f, 1.0f})
    b.add(M::kBevelBox, Vec3(s * 0.98f, 1.1f, front - 1.0f), Vec3(0.5f, 0.16f, 1.3f), P::kSecond);
  lamps(b, front + 0.08f, 1.2f, 0.85f);
}

std::vector<ModelPiece> missile_truck() {
  Builder b;
  truck(b, 6.2f, {-1.9f});
  b.add(M::kBox, Vec3(0, 1.12f, -0.95f), Vec3(2.2f, 0.18f, 4.0f), P::kMetal);
  // The rack leans back, noses forward and a little up, as a launcher carries them.
  const glm::mat4 rack = glm::translate(glm::mat4(1.0f), Vec3(0, 1.75f, -1.0f)) * euler(Vec3(-8, 0, 0));
  // From here the positions are in the rack's frame, measured from its middle, not from the
  // ground.
  b.add_in(rack, M::kBox, Vec3(0, -0.25f, 0), Vec3(2.0f, 0.16f, 3.6f), P::kMain);
  for (float s : {-1.0f, 1.0f})
    b.add_in(rack, M::kBox, Vec3(s * 0.95f, 0.05f, 0), Vec3(0.1f, 0.6f, 3.4f), P::kMain);
  // Body, nose and fin have to be moved together: the body runs from z = -1.7 to 1.3 and the cone
  // from 1.3 to 1.9, so they meet without a gap. The quarter turn about x points the mesh's +y end
  // forward.
  for (float x : {-0.55f, 0.0f, 0.55f}) {
    b.add_in(rack, M::kCylinder, Vec3(x, 0.15f, -0.2f), Vec3(0.42f, 3.0f, 0.42f), P::kSecond, Vec3(90, 0, 0));
    b.add_in(rack, M::kCone, Vec3(x, 0.15f, 1.6f), Vec3(0.42f, 0.6f, 0.42f), P::kLamp, Vec3(90, 0, 0));
    b.add_in(rack, M::kWedge, Vec3(x, 0.35f, -1.6f), Vec3(0.06f, 0.4f, 0.5f), P::kDark);
  }
  return b.done();
}

std::vector<ModelPiece> cargo_truck() {
  Builder b;
  truck(b, 6.4f, {-1.8f, -2.7f});
  b.add(M::kBox, Vec3(0, 1.15f, -1.05f), Vec3(2.2f, 0.16f, 4.2f), P::kWood);
  for (float s : {-1.0f, 1.0f})
    b.add(M::kBox, Vec3(s * 1.08f, 1.5f, -1.05f), Vec3(0.06f, 0.6f, 4.2f), P::kMain);
  // Flush with the end of the deck: -1.05 - 2.1 = -3.15, which is also the board's outer face.
  b.add(M::kBox, Vec3(0, 1.5f, -3.12f), Vec3(2.2f, 0.6f, 0.06f), P::kMain);
  // The canvas over hoops.
  b.add(M::kBevelBox, Vec3(0, 2.25f, -1.05f), Vec3(2.16f, 1.3f, 4.1f), P::kSecond);
  // The canvas tops out at 2.9 and the hoops span 2.89 to 2.95, so they show as ridges with no gap
  // beneath.
  for (float z : {-2.7f, -1.6f, -0.5f}) b.add(M::kBox, Vec3(0, 2.92f, z), Vec3(2.2f, 0.06f, 0.1f), P::kDark);
  return b.done();
}

std::vector<ModelPiece> fuel_tanker() {
  Builder b;
  truck(b, 6.6f, {-1.9f, -2.8f});
  // Turned about x, the tank keeps 2.0 as its width, 4.1 becomes its length and 1.8 its height,
  // which makes it oval.
  b.add(M::kCylinder, Vec3(0, 2.0f, -1.1f), Vec3(2.0f, 4.1f, 1.8f), P::kSecond, Vec3(90, 0, 0));
  // The end caps are not turned, so their size reads directly as width, height, depth. They sit on
  // the tank's ends, -1.1 - 2.05 = -3.15 and -1.1 + 2.05 = 0.95, half sunk in it and bulging 0.25
  // beyond. A change of the tank's length or centre must be carried over here.
  for (float z : {-3.15f, 0.95f}) b.add(M::kSphere, Vec3(0, 2.0f, z), Vec3(2.0f, 1.8f, 0.5f), P::kSecond);
  b.add(M::kBox, Vec3(0, 2.95f, -1.1f), Vec3(0.6f, 0.1f, 3.8f), P::kDark)
      .add(M::kBox, Vec3(0, 1.55f, -1.1f), Vec3(2.04f, 0.16f, 4.0f), P::kMain)
      .add(M::kCylinder, Vec3(0, 3.0f, -0.4f), Vec3(0.5f, 0.2f, 0.5f), P::kMetal)
      .add(M::kCylinder, Vec3(0, 3.0f, -2.0f), Vec3(0.5f, 0.2f, 0.5f), P::kMetal);
  return b.done();
}

std::vector<ModelPiece> ammo_carrier() {
  Builder b;
  truck(b, 6.0f, {-1.8f});
  // The dark panel stands 0.03 out from the body's rear face at -2.8; level with it, the two
  // surfaces would flicker.
  b.add(M::kBevelBox, Vec3(0, 1.85f, -1.1f), Vec3(2.2f, 1.4f, 3.4f), P::kMain)
      .add(M::kBox, Vec3(0, 1.85f, -2.81f), Vec3(1.2f, 1.0f, 0.04f), P::kDark);
  // The crates rest on the body's roof, 1.85 + 0.7 = 2.55, and their bands stand 0.01 proud.
  for (float x : {-0.5f, 0.5f})
    b.add(M::kBevelBox, Vec3(x, 2.8f, -1.5f), Vec3(0.85f, 0.5f, 1.2f), P::kWood)
        .add(M::kBox, Vec3(x, 2.8f, -1.5f), Vec3(0.87f, 0.08f, 1.22f), P::kDark);
  b.add(M::kBox, Vec3(0, 1.85f, -1.1f), Vec3(2.24f, 0.22f, 0.5f), P::kSecond);
  return b.done();
}

std::vector<ModelPiece> troop_carrier() {
  Builder b;
  truck(b, 6.6f, {-1.9f, -2.8f});
  b.add(M::kBox, Vec3(0, 1.15f, -1.15f), Vec3(2.2f, 0.16f, 4.4f), P::kWood);
  for (float s : {-1.0f, 1.0f})
    b.add(M::kBox, Vec3(s * 1.08f, 1.5f, -1.15f), Vec3(0.06f, 0.6f, 4.4f), P::kMain)
        .add(M::kBox, Vec3(s * 0.75f, 1.45f, -1.15f), Vec3(0.4f, 0.1f, 4.0f), P::kWood);
  // The cover starts at 1.6, below the side boards' top at 1.8, so no gap shows between them. The
  // dark panel on its rear is laid on, not cut out.
  b.add(M::kBevelBox, Vec3(0, 2.4f, -1.15f), Vec3(2.18f, 1.6f, 4.3f), P::kSecond)
      .add(M::kBox, Vec3(0, 2.1f, -3.31f), Vec3(1.6f, 1.1f, 0.04f), P::kDark);
  return b.done();
}

std::vector<ModelPiece> rocket_launcher() {
  Builder b;
  truck(b, 6.4f, {-1.7f, -2.6f});
  b.add(M::kBox, Vec3(0, 1.12f, -1.0f), Vec3(2.2f, 0.18f, 4.0f), P::kMetal)
      .add(M::kCylinder, Vec3(0, 1.35f, -1.2f), Vec3(1.6f, 0.3f, 1.6f), P::kDark);
  // The negative pitch raises the front of the pod by 22 degrees, and the tube mouths follow
  // because they use the same frame.
  const glm::mat4 pod = glm::translate(glm::mat4(1.0f), Vec3(0, 2.15f, -1.3f)) * euler(Vec3(-22, 0, 0));
  b.add_in(pod, M::kBevelBox, Vec3(0), Vec3(1.9f, 1.0f, 3.0f), P::kMain);
  // Twelve dark discs stand for the tube mouths. The grid is centred on the pod, with x from -0.63
  // to 0.63 and y from -0.3 to 0.3, and the discs reach z = 1.51, just past the front face at 1.5.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col)
      b.add_in(pod, M::kCylinder,
               Vec3(-0.63f + 0.42f * static_cast<float>(col), -0.3f + 0.3f * static_cast<float>(row), 1.49f),
               Vec3(0.24f, 0.04f, 0.24f), P::kDark, Vec3(90, 0, 0));
  return b.done();
}

std::vector<ModelPiece> heavy_hauler() {
  Builder b;
  truck(b, 8.4f, {-1.6f, -2.6f, -3.6f}, 2.4f);
  // The long cylinder runs from z = -0.7, inside the block on top of the load, to 1.7, short of
  // the cab's back wall at 2.35.
  b.add(M::kBox, Vec3(0, 1.1f, -1.5f), Vec3(2.5f, 0.24f, 5.6f), P::kMetal)
      .add(M::kBevelBox, Vec3(0, 2.0f, -1.6f), Vec3(2.1f, 1.5f, 3.4f), P::kSecond)
      .add(M::kBevelBox, Vec3(0, 2.95f, -1.2f), Vec3(1.2f, 0.5f, 1.4f), P::kSecond)
      .add(M::kCylinder, Vec3(0, 2.95f, 0.5f), Vec3(0.22f, 2.4f, 0.22f), P::kDark, Vec3(90, 0, 0));
  for (float z : {-2.8f, -0.4f}) b.add(M::kBox, Vec3(0, 2.0f, z), Vec3(2.16f, 1.56f, 0.06f), P::kMetal);
  return b.done();
}

// A person 1.8 m tall; `cap` puts a police cap on, else a helmet and a rifle.
std::vector<ModelPiece> person(bool cap) {
  Builder b;
  // Each arm takes the phase of the leg on the other side: the leg at -x and the arm at +x swing
  // in phase A, the other two in phase B.
  for (float s : {-1.0f, 1.0f}) {
    b.limb(Vec3(s * 0.11f, 0.9f, 0), Vec3(0.17f, 0.88f, 0.2f), P::kSecond, s < 0);
    b.limb(Vec3(s * 0.31f, 1.46f, 0), Vec3(0.13f, 0.62f, 0.14f), P::kMain, s > 0);
  }
  b.add(M::kBevelBox, Vec3(0, 1.2f, 0), Vec3(0.46f, 0.62f, 0.28f), P::kMain)
      .add(M::kBox, Vec3(0, 0.93f, 0), Vec3(0.46f, 0.08f, 0.3f), P::kDark)
      .add(M::kSphere, Vec3(0, 1.64f, 0), Vec3(0.25f, 0.27f, 0.25f), P::kSkin);
  // Each branch is one chained statement without braces, so further pieces must join the chain.
  // The rifle is a fixed piece and does not follow the swinging arms.
  if (cap)
    b.add(M::kCylinder, Vec3(0, 1.79f, 0), Vec3(0.28f, 0.09f, 0.28f), P::kSecond)
        .add(M::kBox, Vec3(0, 1.75f, 0.14f), Vec3(0.22f, 0.03f, 0.12f), P::kDark)
        .add(M::kBox, Vec3(0, 1.3f, 0.15f), Vec3(0.1f, 0.1f, 0.02f), P::kLamp);
  else
    b.add(M::kSphere, Vec3(0, 1.73f, 0), Vec3(0.31f, 0.2f, 0.33f), P::kMain)
        .add(M::kBox, Vec3(0.22f, 1.15f, 0.22f), Vec3(0.06f, 0.1f, 0.8f), P::kDark, Vec3(-10, 0, 0));
  return b.done();
}

std::vector<ModelPiece> checkpoint() {
  Builder b;
  // The ring's 7 m extent runs from -0.1 to 6.9, so its foot dips just below the ground. It faces
  // along z, the way through.
  b.add(M::kRing, Vec3(0, 3.4f, 0), Vec3(7.0f, 7.0f, 1.6f), P::kGlow);
  for (float s : {-1.0f, 1.0f})
    b.add(M::kCylinder, Vec3(s * 3.1f, 0.5f, 0), Vec3(0.3f, 1.0f, 0.3f), P::kSecond);
  return b.done();
}

std::vector<ModelPiece> finish_gate() {
  Builder b;
  for (float s : {-1.0f, 1.0f})
    b.add(M::kCylinder, Vec3(s * 5.2f, 3.2f, 0), Vec3(0.45f, 6.4f, 0.45f), P::kMetal)
        .add(M::kCylinder, Vec3(s * 5.2f, 0.15f, 0), Vec3(0.9f, 0.3f, 0.9f), P::kDark);
  // The banner ends at x = 5.0, slightly inside the posts, whose inner sides are at 4.975. The
  // band's 20 squares of 0.5 cover the same 10 m, and its thinner upper row tucks 0.1 up into the
  // banner.
  b.add(M::kBevelBox, Vec3(0, 5.7f, 0), Vec3(10.0f, 1.3f, 0.16f), P::kMain);
  // A chequered band under the banner.
  for (int i = 0; i < 20; ++i)
    for (int row = 0; row < 2; ++row)
      b.add(M::kBox, Vec3(-4.75f + 0.5f * static_cast<float>(i), 4.78f + 0.25f * static_cast<float>(row), 0),
            Vec3(0.5f, 0.25f, 0.1f), ((i + row) % 2) ? P::kSecond : P::kDark);
  return b.done();
}

// A square frame on the ground, 8 m a side; `cross` marks a drop point.
std::vector<ModelPiece> ground_mark(bool cross) {
  Builder b;
  // The strips are centred 3.8 out and 0.4 wide, which puts the outer edge at 4.0. Their underside
  // stays 0.01 above the ground so the two surfaces do not coincide.
  for (float s : {-1.0f, 1.0f})
    b.add(M::kBox, Vec3(s * 3.8f, 0.04f, 0), Vec3(0.4f, 0.06f, 8.0f), P::kGlow)
        .add(M::kBox, Vec3(0, 0.04f, s * 3.8f), Vec3(8.0f, 0.06f, 0.4f), P::kGlow);
  // The cross arms reach about 3.15 along x and z, inside the frame's inner edge at 3.6. The other
  // mark has its pole at 4.4, outside the square.
  if (cross)
    for (float a : {45.0f, -45.0f})
      b.add(M::kBox, Vec3(0, 0.05f, 0), Vec3(0.4f, 0.06f, 8.5f), P::kGlow, Vec3(0, a, 0));
  else
    b.add(M::kWedge, Vec3(0, 0.05f, 0), Vec3(1.6f, 0.06f, 3.0f), P::kGlow, Vec3(0, 0, 0))
        .add(M::kCylinder, Vec3(4.4f, 1.5f, 4.4f), Vec3(0.15f, 3.0f, 0.15f), P::kMetal)
        .add(M::kBox, Vec3(4.4f, 2.8f, 4.4f), Vec3(1.4f, 0.8f, 0.08f), P::kGlow);
  return b.done();
}

std::vector<ModelPiece> blast() {
  Builder b;
  // The spheres overlap into one column: the lowest stands on the ground and reaches 2.8, the next
  // begins at 2.3 and the topmost ends at 5.9.
  b.add(M::kSphere, Vec3(0, 1.4f, 0), Vec3(3.2f, 2.8f, 3.2f), P::kGlow)
      .add(M::kSphere, Vec3(0, 1.2f, 0), Vec3(1.6f, 1.6f, 1.6f), P::kLamp)
      .add(M::kSphere, Vec3(0.6f, 3.6f, 0.3f), Vec3(3.6f, 2.6f, 3.4f), P::kSecond)
      .add(M::kSphere, Vec3(-0.8f, 4.8f, -0.2f), Vec3(2.8f, 2.2f, 2.8f), P::kSecond);
  return b.done();
}

std::vector<ModelPiece> missiles() {
  Builder b;
  for (float x : {-0.5f, 0.0f, 0.5f}) {
    // The body ends at z = 1.4, where the cone begins (1.7 - 0.3); lengthening one means moving
    // the other.
    b.add(M::kCylinder, Vec3(x, 0.25f, 0), Vec3(0.4f, 2.8f, 0.4f), P::kMain, Vec3(90, 0, 0))
        .add(M::kCone, Vec3(x, 0.25f, 1.7f), Vec3(0.4f, 0.6f, 0.4f), P::kSecond, Vec3(90, 0, 0));
  }
  return b.done();
}

std::vector<ModelPiece> crate() {
  Builder b;
  // Each band is a slab right through the crate, 0.02 larger than it, so one box shows on four
  // sides.
  b.add(M::kBevelBox, Vec3(0, 0.5f, 0), Vec3(1.0f), P::kMain)
      .add(M::kBox, Vec3(0, 0.5f, 0), Vec3(1.02f, 0.12f, 1.02f), P::kSecond)
      .add(M::kBox, Vec3(0, 0.5f, 0), Vec3(0.12f, 1.02f, 1.02f), P::kSecond);
  return b.done();
}

std::vector<ModelPiece> barrier() {
  Builder b;
  // Ten panels 1 m wide, centred from -4.5 to 4.5, join into a 10 m board of alternating colours.
  for (int i = 0; i < 10; ++i)
    b.add(M::kBox, Vec3(-4.5f + static_cast<float>(i), 1.0f, 0), Vec3(1.0f, 0.5f, 0.2f),
          i % 2 ? P::kSecond : P::kMain);
  for (float s : {-1.0f, 1.0f}) b.add(M::kBox, Vec3(s * 4.6f, 0.5f, 0), Vec3(0.2f, 1.0f, 0.6f), P::kDark);
  return b.done();
}

std::vector<ModelPiece> tree() {
  Builder b;
  // The trunk's mesh has no caps, so its ends must stay hidden: the foot is at ground level and
  // the top, at 2.2, is inside the lowest cone, which starts at 1.7. The cones overlap in turn up
  // to 6.8.
  b.add(M::kTrunk, Vec3(0, 1.1f, 0), Vec3(0.4f, 2.2f, 0.4f), P::kSecond)
      .add(M::kCone, Vec3(0, 3.2f, 0), Vec3(3.4f, 3.0f, 3.4f), P::kMain)
      .add(M::kCone, Vec3(0, 4.6f, 0), Vec3(2.6f, 2.6f, 2.6f), P::kMain)
      .add(M::kCone, Vec3(0, 5.8f, 0), Vec3(1.7f, 2.0f, 1.7f), P::kMain);
  return b.done();
}

std::vector<ModelPiece> rock() {
  Builder b;
  // Both stones extend below y = 0, by 0.2 and 0.1, which buries their undersides. The second
  // turns the same mesh by 40 degrees so that it looks different.
  b.add(M::kRock, Vec3(0, 0.35f, 0), Vec3(1.7f, 1.1f, 1.4f), P::kMain)
      .add(M::kRock, Vec3(0.8f, 0.2f, 0.5f), Vec3(0.8f, 0.6f, 0.7f), P::kSecond, Vec3(0, 40, 0));
  return b.done();
}

std::vector<ModelPiece> bush() {
  Builder b;
  // All three blobs extend to y = -0.05, so the bush does not hover; keep y at half the height
  // less 0.05 when resizing one.
  b.add(M::kBlob, Vec3(0, 0.45f, 0), Vec3(1.5f, 1.0f, 1.4f), P::kMain)
      .add(M::kBlob, Vec3(0.55f, 0.35f, 0.3f), Vec3(1.0f, 0.8f, 1.0f), P::kMain)
      .add(M::kBlob, Vec3(-0.45f, 0.3f, -0.35f), Vec3(0.9f, 0.7f, 0.9f), P::kMain);
  return b.done();
}

// Without a default label, a compiler that checks switches can point out a kind added to the enum
// but not here. Such a kind would get an empty list and draw nothing.
std::vector<ModelPiece> build(K kind) {
  switch (kind) {
    case K::kJeep:
      return jeep();
    case K::kMissileTruck:
      return missile_truck();
    case K::kCargoTruck:
      return cargo_truck();
    case K::kFuelTanker:
      return fuel_tanker();
    case K::kAmmoCarrier:
      return ammo_carrier();
    case K::kTroopCarrier:
      return troop_carrier();
    case K::kRocketLauncher:
      return rocket_launcher();
    case K::kHeavyHauler:
      return heavy_hauler();
    case K::kSoldier:
      return person(false);
    case K::kPoliceman:
      return person(true);
    case K::kCheckpoint:
      return checkpoint();
    case K::kFinishGate:
      return finish_gate();
    case K::kLoadingPoint:
      return ground_mark(false);
    case K::kDropPoint:
      return ground_mark(true);
    case K::kBlast:
      return blast();
    case K::kMissiles:
      return missiles();
    case K::kCrate:
      return crate();
    case K::kBarrier:
      return barrier();
    case K::kTree:
      return tree();
    case K::kRock:
      return rock();
    case K::kBush:
      return bush();
    case K::kCount:
      break;
  }
  return {};
}

}  // namespace

std::span<const ModelPiece> model_pieces(Model::Kind kind) {
  // Built once, the first time any model is drawn; the draw path only reads them.
  static const std::array<std::vector<ModelPiece>, static_cast<std::size_t>(K::kCount)> all = [] {
    std::array<std::vector<ModelPiece>, static_cast<std::size_t>(K::kCount)> out;
    // The index is the enum value, so the kinds must run from 0 up to kCount without gaps.
    for (std::size_t k = 0; k < out.size(); ++k) out[k] = build(static_cast<K>(k));
    return out;
  }();
  const auto i = static_cast<std::size_t>(kind);
  // The views stay valid until the program ends its statics, since the table is const. kCount or a
  // value beyond it gives an empty view.
  return i < all.size() ? std::span<const ModelPiece>(all[i]) : std::span<const ModelPiece>();
}

Color paint_color(Paint paint) {
  switch (paint) {
    case P::kTyre:
      return {0.11f, 0.11f, 0.12f, 1.0f};
    case P::kMetal:
      return {0.44f, 0.45f, 0.47f, 1.0f};
    case P::kGlass:
      return {0.16f, 0.22f, 0.28f, 1.0f};
    case P::kWood:
      return {0.54f, 0.42f, 0.24f, 1.0f};
    case P::kLeaf:
      return {0.24f, 0.42f, 0.16f, 1.0f};
    case P::kBark:
      return {0.35f, 0.26f, 0.19f, 1.0f};
    case P::kStone:
      return {0.49f, 0.48f, 0.45f, 1.0f};
    case P::kSkin:
      return {0.78f, 0.6f, 0.47f, 1.0f};
    case P::kDark:
      return {0.17f, 0.17f, 0.17f, 1.0f};
    case P::kLamp:
      return {1.0f, 0.95f, 0.8f, 1.0f};
    // The paints that come from the model land here, so a caller that asks for one by mistake gets
    // a glaring magenta.
    default:
      return {1.0f, 0.0f, 1.0f, 1.0f};
  }
}

}  // namespace convoy
