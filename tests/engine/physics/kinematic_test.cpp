// Kinematic and static colliders moved through their transforms.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "tests/engine/physics/physics_step.h"

namespace {

/// Moves its object along x by a fixed distance every physics step, as a
/// scripted platform does.
class Mover : public Component {
 public:
  // Distance added to the local x in each physics step. At the 0.02 s step, 0.04 gives 0.04 / 0.02
  // = 2 m/s.
  float perStep = 0;
  // Steps still to make, counted down by FixedUpdate. At 0 the mover stands idle, so a test can
  // let its scene settle first and start the motion later by setting this.
  int steps = 0;
  void FixedUpdate() override {
    if (steps <= 0) return;
    // The new x is built on the current local value, so the position is a running float sum. A
    // test that repeats the same additions can compare with it exactly.
    Vec3 at = transform().localPosition();
    at.x += perStep;
    transform().SetLocalPosition(at);
    --steps;
  }
};

// Places the object before its collider is added and gives it no RigidBody, so the box is static
// until a caller adds one. The size is the full width and height: {6, 0.5} reaches 0.25 above and
// below its centre.
GameObject& MakeBoxObject(const char* name, Vec2 at, Vec2 size) {
  GameObject& o = GameObject::Create(name);
  o.transform().SetLocalPosition({at.x, at.y, 0});
  o.AddComponent<BoxCollider>().size = size;
  return o;
}

// The crate's rest height is half of each box: 0.25 of platform plus 0.25 of crate puts its centre
// at y = 0.5, where it is created and where it must still be after the ride.
TEST(Kinematic, PlatformMovedThroughItsTransformCarriesARestingBody) {
  Engine engine;
  GameObject& platform = MakeBoxObject("Platform", {0, 0}, {6, 0.5f});
  RigidBody& platformBody = platform.AddComponent<RigidBody>();
  platformBody.bodyType = RigidBodyType::Kinematic;
  Mover& mover = platform.AddComponent<Mover>();
  GameObject& crate = MakeBoxObject("Crate", {0, 0.5f}, {0.5f, 0.5f});
  RigidBody& crateBody = crate.AddComponent<RigidBody>();
  // With friction 1 under the default gravity of 9.81, the crate gains speed at about 9.81 m/s².
  // Until it matches the platform's 2 m/s it falls behind by about 2² / (2 × 9.81) = 0.2 m.
  platform.GetComponent<BoxCollider>()->SetFriction(1);
  crate.GetComponent<BoxCollider>()->SetFriction(1);
  engine.RunFor(1.0, kStep);  // settle
  // The crate must be asleep before the platform starts, so the ride also shows that a move made
  // through the transform wakes what rests on it.
  ASSERT_TRUE(crateBody.IsSleeping());

  mover.perStep = 0.04f;  // 2 m/s
  mover.steps = 50;
  // Summed in the same 50 float additions as the mover's own position. Writing 50 * 0.04f instead
  // could round differently and break the exact comparison below.
  float expectX = 0;
  for (int i = 0; i < 50; ++i) {
    expectX += 0.04f;
    engine.Frame(kStep);
  }
  // The transform keeps the mover's own values; the body went along.
  EXPECT_EQ(platform.transform().localPosition().x, expectX);
  // The body gets a tolerance where the transform is compared exactly: it is driven to the
  // position by a velocity, 0.04 m in 0.02 s, so rounding can enter.
  EXPECT_NEAR(platformBody.position().x, expectX, 1e-3);
  EXPECT_NEAR(platformBody.velocity().x, 2, 1e-3);
  // It slips while friction brings it up to speed (about 0.2 m), then rides.
  EXPECT_NEAR(crate.transform().position().x, expectX - 0.2f, 0.1) << "friction carried it";
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05) << "still on top";

  // The mover has used up its 50 steps, so the transform now stands still. The platform's velocity
  // must drop to exactly zero and not linger from the last move, or it would drift on and take the
  // crate along.
  engine.RunFor(0.5, kStep);
  EXPECT_EQ(platformBody.velocity(), (Vec3{0, 0, 0})) << "stops when the moves stop";
  EXPECT_NEAR(crate.transform().position().x, expectX, 0.3);
}

// The ground's top is at y = 0. The wall spans y 0.1 to 1.1, so it clears the ground, yet it
// overlaps the height of the crate, which spans 0 to 0.5, and meets it from the side.
TEST(Kinematic, WallMovedThroughItsTransformPushesABody) {
  Engine engine;
  MakeBoxObject("Ground", {0, -0.5f}, {20, 1});
  GameObject& wall = MakeBoxObject("Wall", {0, 0.6f}, {0.2f, 1});
  wall.AddComponent<RigidBody>().bodyType = RigidBodyType::Kinematic;
  Mover& mover = wall.AddComponent<Mover>();
  GameObject& crate = MakeBoxObject("Crate", {1, 0.25f}, {0.5f, 0.5f});
  crate.AddComponent<RigidBody>();
  engine.RunFor(0.5, kStep);

  mover.perStep = 0.04f;
  mover.steps = 75;  // to x = 3
  // 1.5 s is 75 steps of 0.02 s, and 75 × 0.04 m takes the wall from x = 0 to 3, past the crate's
  // starting place at x = 1.
  engine.RunFor(1.5, kStep);

  float wallX = wall.transform().position().x;
  EXPECT_NEAR(wallX, 3, 1e-3);
  // Half the wall (0.1) and half the crate (0.25) make 0.35 between centres when they touch. The
  // 0.02 allows for a slight overlap in the contact.
  EXPECT_GE(crate.transform().position().x, wallX + 0.35f - 0.02f) << "pushed ahead of the wall";
  EXPECT_NEAR(crate.transform().position().y, 0.25f, 0.05);
}

// A kinematic child has two sources of motion here: its own local offset and the fall of its
// parent. Setting the first must not cut it off from the second.
TEST(Kinematic, MovedChildOfAFallingBodyKeepsFollowingIt) {
  Engine engine;
  GameObject& parent = MakeBoxObject("Parent", {0, 50}, {1, 1});
  RigidBody& parentBody = parent.AddComponent<RigidBody>();
  GameObject& child = MakeBoxObject("Child", {0, 0}, {0.2f, 0.2f});
  child.SetParent(&parent, false);
  child.AddComponent<RigidBody>().bodyType = RigidBodyType::Kinematic;
  // The child lies inside the parent's box. As a trigger it produces no contact push, so the
  // parent falls freely.
  child.GetComponent<BoxCollider>()->SetTrigger(true);
  engine.RunFor(0.1, kStep);
  child.transform().SetLocalPosition({0.5f, 0, 0});  // a drive, not a jump
  engine.RunFor(0.5, kStep);

  // Its transform keeps the local values it was given while the parent
  // falls; its body is driven to where that puts it, a step behind.
  EXPECT_EQ(child.transform().localPosition(), (Vec3{0.5f, 0, 0}));
  const RigidBody& childBody = *child.GetComponent<RigidBody>();
  // Negative while falling. After about 0.6 s the velocity is near -5.9 m/s, which makes this
  // about -0.12 m. Subtracting it below raises the expected height, as the child's body is one
  // step behind and so a little above its parent.
  const float stepFall = parentBody.velocity().y * static_cast<float>(kStep);
  EXPECT_NEAR(childBody.position().x, 0.5f, 1e-3);
  EXPECT_NEAR(childBody.position().y, parentBody.position().y - stepFall, 0.05);
  // The parent falls about 1.8 m from y = 50 in this time. A child body left at its starting
  // height would fail here.
  EXPECT_LT(childBody.position().y, 49) << "it went down with its parent";
}

// The target is 0.3 m away in x, so covering it in one 0.02 s step takes 0.3 / 0.02 = 15 m/s. That
// velocity must show after the step that makes the move.
TEST(Kinematic, MovePositionReachesTheTargetInOneStep) {
  Engine engine;
  GameObject& o = MakeBoxObject("Lift", {0, 0}, {1, 1});
  RigidBody& rb = o.AddComponent<RigidBody>();
  rb.bodyType = RigidBodyType::Kinematic;
  engine.Frame(kStep);
  rb.MovePosition({0.3f, 0.1f, 0});
  engine.Frame(kStep);
  EXPECT_NEAR(rb.position().x, 0.3f, 1e-4);
  EXPECT_NEAR(o.transform().position().y, 0.1f, 1e-4);
  EXPECT_NEAR(rb.velocity().x, 0.3f / kStep, 1e-2);
  // No new target is set before this frame, so the velocity returns to zero and the lift does not
  // carry on at 15 m/s.
  engine.Frame(kStep);
  EXPECT_EQ(rb.velocity(), (Vec3{0, 0, 0}));
}

// The shelf has no RigidBody, so its transform is the sole thing that moves it. A sleeping crate
// does not fall by itself when its support goes, so the move has to wake it.
TEST(StaticCollider, MovedStaticColliderFollowsItsTransformAndWakesWhatRestsOnIt) {
  Engine engine;
  GameObject& shelf = MakeBoxObject("Shelf", {0, 0}, {2, 0.5f});
  GameObject& crate = MakeBoxObject("Crate", {0, 0.5f}, {0.5f, 0.5f});
  RigidBody& crateBody = crate.AddComponent<RigidBody>();
  engine.RunFor(1.0, kStep);
  ASSERT_TRUE(crateBody.IsSleeping());
  ASSERT_NEAR(crate.transform().position().y, 0.5f, 0.02);

  shelf.transform().SetLocalPosition({10, 0, 0});  // pulled away
  // Half a second of free fall is about 1.2 m, which takes the crate from 0.5 to roughly -0.7,
  // below the -0.5 checked next.
  engine.RunFor(0.5, kStep);
  EXPECT_LT(crate.transform().position().y, -0.5f) << "it fell";

  // The second half looks at the new place: the crate showed that the shelf left x = 0, the ball
  // shows that it can be landed on at x = 10. The 1.5 m drop takes about 0.55 s of the 1 s run.
  GameObject& ball = GameObject::Create("Ball");
  ball.transform().SetLocalPosition({10, 2, 0});
  ball.AddComponent<RigidBody>();
  ball.AddComponent<CircleCollider>().radius = 0.25f;
  engine.RunFor(1.0, kStep);
  EXPECT_NEAR(ball.transform().position().y, 0.25f + 0.25f, 0.02) << "lands on the moved shelf";
}

// The stage is two levels above the shelf. The local values of shelf and holder stay as they are,
// so the move can be noticed solely through the chain of parents.
TEST(StaticCollider, FollowsAMoveOfAnAncestorAfterRestingUnmoved) {
  Engine engine;
  GameObject& stage = GameObject::Create("Stage");
  GameObject& holder = GameObject::Create("Holder", &stage);
  GameObject& shelf = MakeBoxObject("Shelf", {0, 0}, {2, 0.5f});
  shelf.SetParent(&holder);
  GameObject& crate = MakeBoxObject("Crate", {0, 0.5f}, {0.5f, 0.5f});
  RigidBody& crateBody = crate.AddComponent<RigidBody>();
  // One second without any move, so the shelf has long been at rest in the physics world when its
  // ancestor is moved.
  engine.RunFor(1.0, kStep);
  ASSERT_TRUE(crateBody.IsSleeping());

  stage.transform().SetLocalPosition({10, 0, 0});  // the shelf goes with it
  engine.RunFor(0.5, kStep);
  EXPECT_LT(crate.transform().position().y, -0.5f) << "it fell";
}

/// Drops a small ball at x from above the shelves' height and says where it
/// came to rest (y of its centre).
float LandingHeight(Engine& engine, float x) {
  GameObject& ball = GameObject::Create("Ball");
  ball.transform().SetLocalPosition({x, 2, 0});
  ball.AddComponent<RigidBody>();
  ball.AddComponent<CircleCollider>().radius = 0.25f;
  // One second is enough to tell the outcomes apart: on a shelf with its top at 0.25 the centre
  // rests at 0.5, while a ball that meets nothing falls about 5 m, to around y = -3.
  engine.RunFor(1.0, kStep);
  const float y = ball.transform().position().y;
  // The height is read before the ball goes. The extra frame runs after Destroy so that a second
  // drop in the same engine does not begin beside the old ball.
  Destroy(ball);
  engine.Frame(kStep);
  return y;
}

/// A move of a shelf (on a holder, on a stage) made while a piece of
/// another stage moves at every step.
struct MoveBesideAMover {
  // Used as the test's name suffix, so it must be unique in its table and made of letters and
  // digits.
  const char* name;
  void (*move)(GameObject& stage, GameObject& holder, GameObject& shelf);
  // World x of the shelf's centre after the move, where a ball must land on it.
  float expectedX;
};

// GoogleTest finds this overload through the argument's type and prints the case by name in
// messages instead of as raw bytes.
void PrintTo(const MoveBesideAMover& c, std::ostream* os) {
  *os << c.name;
}

class StaticShelfBesideAMover : public testing::TestWithParam<MoveBesideAMover> {};

// A second hierarchy changes at each step, so the shelf's single move must be picked up among
// other moves. The crate shows that the old place was vacated, and the two balls probe the new
// place and the old one.
TEST_P(StaticShelfBesideAMover, ShelfStandsWhereItsTransformWasLastPut) {
  const MoveBesideAMover& c = GetParam();
  Engine engine;
  GameObject& otherStage = GameObject::Create("OtherStage");
  GameObject& piece = MakeBoxObject("Piece", {-20, 0}, {1, 1});
  piece.SetParent(&otherStage, false);
  Mover& mover = piece.AddComponent<Mover>();
  mover.perStep = 0.001f;
  // Enough steps never to run out: 1 << 30 steps at 50 a second last about 248 days. At 0.001 m a
  // step the piece stays near x = -20, far from the shelf.
  mover.steps = 1 << 30;
  GameObject& stage = GameObject::Create("Stage");
  GameObject& holder = GameObject::Create("Holder", &stage);
  GameObject& shelf = MakeBoxObject("Shelf", {0, 0}, {2, 0.5f});
  shelf.SetParent(&holder, false);
  GameObject::Create("Sibling", &holder);
  GameObject& crate = MakeBoxObject("Crate", {0, 0.5f}, {0.5f, 0.5f});
  crate.AddComponent<RigidBody>();
  engine.RunFor(1.0, kStep);
  ASSERT_NEAR(crate.transform().position().y, 0.5f, 0.02);
  c.move(stage, holder, shelf);
  // No collider is added meanwhile (that has every collider looked at).
  engine.RunFor(0.5, kStep);
  // Checked before LandingHeight, whose ball brings a new collider. That would have the shelf
  // looked at again even if its move had been missed.
  EXPECT_LT(crate.transform().position().y, -0.5f) << "what lay on the shelf fell";
  EXPECT_NEAR(LandingHeight(engine, c.expectedX), 0.5f, 0.02) << "lands on the shelf";
  EXPECT_LT(LandingHeight(engine, 0), -1.0f) << "nothing is left where it stood";
}

INSTANTIATE_TEST_SUITE_P(
    Moves, StaticShelfBesideAMover,
    testing::Values(MoveBesideAMover{"Itself",
                                     [](GameObject&, GameObject&, GameObject& shelf) {
                                       // The plainest case: the shelf's own local position changes
                                       // and its parents stay.
                                       shelf.transform().SetLocalPosition({10, 0, 0});
                                     },
                                     10},
                    MoveBesideAMover{"ItsHolder",
                                     [](GameObject&, GameObject& holder, GameObject&) {
                                       holder.transform().SetLocalPosition({12, 0, 0});
                                     },
                                     12},
                    MoveBesideAMover{"ItsStage",
                                     [](GameObject& stage, GameObject&, GameObject&) {
                                       stage.transform().SetLocalPosition({14, 0, 0});
                                     },
                                     14},
                    // Its holder turned half a turn about a point 6 m to the side.
                    MoveBesideAMover{"ItsHolderTurned",
                                     [](GameObject&, GameObject& holder, GameObject& shelf) {
                                       // The shelf sits at -6 in its holder and the holder at 6,
                                       // so unturned it would still stand at x = 0. The half turn
                                       // flips the offset to +6 and puts it at 6 + 6 = 12. No
                                       // frame runs between these calls, so the physics sees just
                                       // the final pose.
                                       shelf.transform().SetLocalPosition({-6, 0, 0});
                                       holder.transform().SetLocalPosition({6, 0, 0});
                                       holder.transform().SetLocalEulerAngles({0, 0, 180});
                                     },
                                     12},
                    MoveBesideAMover{"ToAnotherHolder",
                                     [](GameObject& stage, GameObject&, GameObject& shelf) {
                                       GameObject& other =
                                           GameObject::Create("OtherHolder", &stage);
                                       other.transform().SetLocalPosition({8, 0, 0});
                                       // False keeps the local position of 0, so the shelf takes
                                       // its place from the new holder: 8 + 0 = 8.
                                       shelf.SetParent(&other, false);
                                     },
                                     8},
                    MoveBesideAMover{"UnderASiblingOfItsHolder",
                                     [](GameObject& stage, GameObject& holder, GameObject& shelf) {
                                       GameObject& other =
                                           GameObject::Create("OtherHolder", &stage);
                                       // The shelf is taken out before its old holder is
                                       // destroyed, so it is no longer among the holder's children
                                       // then. The new holder moves last, and the shelf must
                                       // follow the parent it has now.
                                       shelf.SetParent(&other, false);
                                       Destroy(holder);
                                       other.transform().SetLocalPosition({9, 0, 0});
                                     },
                                     9}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike the table above, these moves receive the engine and can run frames in between, and
// nothing else in the scene moves.
struct ShelfMove {
  const char* name;
  /// Moves the shelf (under holder, beside another holder at x = 20) in its own way.
  void (*move)(Engine& engine, GameObject& shelf, GameObject& holder, GameObject& other);
  float expectedX;
};

void PrintTo(const ShelfMove& c, std::ostream* os) {
  *os << c.name;
}

class StaticShelfMoves : public testing::TestWithParam<ShelfMove> {};

TEST_P(StaticShelfMoves, ShelfStandsWhereItsTransformWasLastPut) {
  const ShelfMove& c = GetParam();
  Engine engine;
  GameObject& holder = GameObject::Create("Holder");
  GameObject& other = GameObject::Create("Other");
  other.transform().SetLocalPosition({20, 0, 0});
  GameObject& shelf = MakeBoxObject("Shelf", {0, 0}, {2, 0.5f});
  shelf.SetParent(&holder);
  // Lets the shelf take its place at x = 0 first. Otherwise the last check, that nothing is left
  // there, would prove nothing.
  engine.RunFor(0.1, kStep);
  c.move(engine, shelf, holder, other);
  engine.Frame(kStep);
  EXPECT_NEAR(LandingHeight(engine, c.expectedX), 0.5f, 0.02) << "lands on the shelf";
  EXPECT_LT(LandingHeight(engine, 0), -1.0f) << "nothing is left where it stood";
}

INSTANTIATE_TEST_SUITE_P(
    Moves, StaticShelfMoves,
    testing::Values(ShelfMove{"Once",
                              [](Engine&, GameObject& shelf, GameObject&, GameObject&) {
                                shelf.transform().SetLocalPosition({10, 0, 0});
                              },
                              10},
                    ShelfMove{"TwiceInTwoFrames",
                              [](Engine& engine, GameObject& shelf, GameObject&, GameObject&) {
                                // The frame between the two moves lets the first one be handled. A
                                // collider that followed just its first move would stay at 10 and
                                // miss the ball at 14.
                                shelf.transform().SetLocalPosition({10, 0, 0});
                                engine.Frame(kStep);
                                shelf.transform().SetLocalPosition({14, 0, 0});
                              },
                              14},
                    ShelfMove{"WhileInactiveThenReenabled",
                              [](Engine& engine, GameObject& shelf, GameObject&, GameObject&) {
                                shelf.SetActive(false);
                                engine.Frame(kStep);
                                // The move happens while the shelf is inactive, with a frame on
                                // either side of it. On return it must stand at 10 and not where
                                // it was switched off.
                                shelf.transform().SetLocalPosition({10, 0, 0});
                                engine.Frame(kStep);
                                shelf.SetActive(true);
                              },
                              10},
                    // Its own local values stay: only the new parent moves it.
                    ShelfMove{"ToAnotherParent",
                              [](Engine&, GameObject& shelf, GameObject&, GameObject& other) {
                                shelf.SetParent(&other, false);
                              },
                              20},
                    ShelfMove{"ToAnotherParentThatMovesOnceTheOldOneIsGone",
                              [](Engine& engine, GameObject& shelf, GameObject& holder,
                                 GameObject& other) {
                                shelf.SetParent(&other, false);
                                Destroy(holder);
                                // Two frames pass with the old parent gone before the new one
                                // moves from 20 to 26. The shelf must by then depend on its new
                                // parent alone.
                                engine.Frame(kStep);
                                engine.Frame(kStep);
                                other.transform().SetLocalPosition({26, 0, 0});
                              },
                              26}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
