// Collider shapes: world scale, runtime changes, the pieces of each kind.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "tests/engine/physics/contact_probe.h"
#include "tests/engine/physics/physics_step.h"

namespace {

// One block's scales before and after a change, with the height at which its top must end up.
struct ScaleCase {
  const char* name;
  Vec3 parentScale;
  Vec3 ownScale;
  /// Then the object's scale becomes this (as a pop-in tween ends).
  Vec3 laterOwnScale;
  /// The ball already rests on the block before the change (else it comes after).
  bool ballRestsFirst;
  // Half the unit box times its final world scale in y. ParentScale has 4 on the parent and 1 on
  // the block, so 0.5 * 4 * 1 = 2.0.
  float expectedTop;
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
  *os << c.name;
}

class ColliderScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(ColliderScale, ShapeFollowsTheObjectsWorldScale) {
  const ScaleCase& c = GetParam();
  Engine engine;
  GameObject& stage = GameObject::Create("Stage");
  stage.transform().SetLocalScale(c.parentScale);
  GameObject& block = GameObject::Create("Block", &stage);
  block.transform().SetLocalScale(c.ownScale);
  block.AddComponent<BoxCollider>().size = {1, 1};
  GameObject& ball = GameObject::Create("Ball");
  // In FromZero the ball waits inactive, since a block of scale zero has no surface to rest on and
  // the ball would be far below before the block grows.
  ball.SetActive(c.ballRestsFirst);
  ball.transform().SetLocalPosition({0, 5, 0});
  ball.AddComponent<RigidBody>();
  ball.AddComponent<CircleCollider>().radius = 0.25f;
  engine.RunFor(1.5, kStep);
  // Unscaled, OwnScale and ParentScale write the value already set, which must leave the resting
  // ball where it is.
  block.transform().SetLocalScale(c.laterOwnScale);
  ball.SetActive(true);
  engine.RunFor(1.5, kStep);
  // The ball's center rests one radius above the top. In GrowsUnderARestingBall the top rises from
  // 0.5 to 1.0, so the ball has to be lifted from 0.75 to 1.25.
  EXPECT_NEAR(ball.transform().position().y, c.expectedTop + 0.25f, 0.03);
}

INSTANTIATE_TEST_SUITE_P(
    Scales, ColliderScale,
    testing::Values(ScaleCase{"Unscaled", {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, true, 0.5f},
                    ScaleCase{"OwnScale", {1, 1, 1}, {2, 3, 1}, {2, 3, 1}, true, 1.5f},
                    ScaleCase{"ParentScale", {1, 4, 1}, {1, 1, 1}, {1, 1, 1}, true, 2.0f},
                    ScaleCase{
                        "GrowsUnderARestingBall", {1, 1, 1}, {1, 1, 1}, {1, 2, 1}, true, 1.0f},
                    ScaleCase{"FromZero", {1, 1, 1}, {0, 0, 0}, {1, 1, 1}, false, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

// A static shape found without a rigid body on or above its object at one
// rescale must look again at the next once a rigid body has been made there:
// made disabled, it takes the shape (which then stops what rested on it).
class RescaleAfterABodyIsMade : public testing::TestWithParam<bool> {};

TEST_P(RescaleAfterABodyIsMade, FindsTheNewBody) {
  const bool onParent = GetParam();
  Engine engine;
  GameObject& stage = GameObject::Create("Stage");
  GameObject& block = GameObject::Create("Block", &stage);
  block.AddComponent<BoxCollider>().size = {1, 1};
  GameObject& ball = GameObject::Create("Ball");
  ball.transform().SetLocalPosition({0, 2, 0});
  ball.AddComponent<RigidBody>();
  ball.AddComponent<CircleCollider>().radius = 0.25f;
  engine.RunFor(1.5, kStep);
  // This first rescale happens while neither object has a rigid body. Only the width changes, so
  // the top stays at 0.5 and the ball at 0.5 + 0.25 = 0.75.
  block.transform().SetLocalScale({1.2f, 1, 1});
  engine.RunFor(0.5, kStep);
  ASSERT_NEAR(ball.transform().position().y, 0.75f, 0.03) << "rests on the grown block";
  auto body = std::make_unique<RigidBody>();
  // Disabled before it is handed over, so the object never holds an enabled body, not even for one
  // step.
  body->SetEnabled(false);
  (onParent ? stage : block).AddComponent(std::move(body));
  // A width different from the last one, so that the scale really changes again and the shape is
  // looked at once more.
  block.transform().SetLocalScale({1.4f, 1, 1});
  engine.RunFor(1.0, kStep);
  // With the block no longer solid the ball falls through it, from 0.75 to below the block's
  // center at 0.
  EXPECT_LT(ball.transform().position().y, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(BodyPlaces, RescaleAfterABodyIsMade, testing::Bool(),
                         [](const auto& info) {
                           return std::string(info.param ? "OnTheParent" : "OnTheObject");
                         });

// The zone grows around a ball that lies still at its center. If a resize replaced the fixture in
// a way that ended the overlap, the counters would show extra exits and enters.
TEST(ColliderScale, GrowingTriggerKeepsItsOverlapWithoutExitAndEnter) {
  Engine engine;
  Physics::SetGravity({0, 0, 0});
  struct Count : Component {
    int enters = 0, exits = 0;
    void OnTriggerEnter(const ContactInfo&) override { ++enters; }
    void OnTriggerExit(const ContactInfo&) override { ++exits; }
  };
  GameObject& zone = GameObject::Create("Zone");
  auto& box = zone.AddComponent<BoxCollider>();
  box.SetTrigger(true);
  Count& count = zone.AddComponent<Count>();
  GameObject& ball = GameObject::Create("Ball");
  ball.AddComponent<RigidBody>();
  ball.AddComponent<CircleCollider>().radius = 0.1f;
  for (int i = 0; i < 20; ++i) {
    // The scale runs from 1.0 in the first pass to 1 + 0.1 * 19 = 2.9 in the last, with a physics
    // step after each change.
    zone.transform().SetLocalScale({1 + 0.1f * i, 1 + 0.1f * i, 1});
    engine.Frame(kStep);
  }
  EXPECT_EQ(count.enters, 1);
  EXPECT_EQ(count.exits, 0);
}

// Shapes takes the scale as an argument and returns the pieces, so these colliders are tried on
// their own, without an engine or a game object.
TEST(ColliderShapes, PiecesOfEachKind) {
  BoxCollider box;
  box.size = {2, 1};
  box.offset = {1, 0};
  // With x scaled by 2 the offset of 1 becomes 2 and the half width of 1 becomes 2, so the box
  // spans x from 0 to 4. In y the scale is 1 and it spans -0.5 to 0.5.
  auto b = box.Shapes({2, 1});
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].points.front(), (Vec2{0, -0.5f})) << "offset scales with the object";
  EXPECT_EQ(b[0].points[2], (Vec2{4, 0.5f}));

  CircleCollider circle;
  circle.radius = 0.5f;
  // A circle cannot be stretched along one axis, so one factor is chosen: the larger of |1| and
  // |-3| is 3, and 0.5 * 3 = 1.5.
  auto c = circle.Shapes({1, -3});
  ASSERT_EQ(c.size(), 1u);
  EXPECT_FLOAT_EQ(c[0].radius, 1.5f) << "the larger axis, whatever its sign";

  CapsuleCollider capsule;
  capsule.size = {1, 3};
  auto k = capsule.Shapes({1, 1});
  ASSERT_EQ(k.size(), 3u);
  // The end circle's radius is half the width, 0.5, and its center lies that far inside the end of
  // the capsule: 3 / 2 - 0.5 = 1.
  EXPECT_EQ(k[1].center, (Vec2{0, 1}));
  EXPECT_FLOAT_EQ(k[1].radius, 0.5f);
  // The height of 0.5 is less than the width of 1, so no straight part is left between the two
  // ends.
  capsule.size = {1, 0.5f};
  EXPECT_EQ(capsule.Shapes({1, 1}).size(), 1u) << "a short capsule is a circle";

  PolygonCollider concave;
  // The corner at (1, 0.5) dents the upper side. Box2D polygons must be convex, so the five
  // corners are split into 5 - 2 = 3 triangles.
  concave.points = {{0, 0}, {2, 0}, {2, 2}, {1, 0.5f}, {0, 2}};
  auto p = concave.Shapes({1, 1});
  EXPECT_EQ(p.size(), 3u) << "triangles";
  PolygonCollider mirrored;
  // A negative scale on one axis reverses the winding of the corners. The collider's default
  // points must still come out as one piece with four corners.
  auto m = mirrored.Shapes({-1, 1});
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].points.size(), 4u);
}

TEST(ColliderShapes, ConcavePolygonHoldsABallInItsNotch) {
  Engine engine;
  GameObject& cup = GameObject::Create("Cup");
  // The two slopes meet at (0, 0.5) and rise to y = 2 at both rims.
  cup.AddComponent<PolygonCollider>().points = {{-2, 0}, {2, 0}, {2, 2}, {0, 0.5f}, {-2, 2}};
  GameObject& ball = GameObject::Create("Ball");
  // Dropped slightly off the middle, so the ball has to slide or roll down a slope to reach the
  // bottom of the notch.
  ball.transform().SetLocalPosition({0.05f, 4, 0});
  ball.AddComponent<RigidBody>();
  ball.AddComponent<CircleCollider>().radius = 0.2f;
  engine.RunFor(3.0, kStep);
  EXPECT_NEAR(ball.transform().position().x, 0, 0.05);
  EXPECT_GT(ball.transform().position().y, 0.5f);
  // Touching both slopes, the ball's center lies near 0.5 + 0.2 / 0.8 = 0.75. If the notch were
  // filled in to a convex shape, the ball would lie on the line between the rims, at about 2.2.
  EXPECT_LT(ball.transform().position().y, 1.0f);
}

/// Which transform a resting ball's scale change goes through.
enum class ScaledThrough { OwnObject, Parent };

void PrintTo(ScaledThrough through, std::ostream* os) {
  *os << (through == ScaledThrough::OwnObject ? "OwnObject" : "Parent");
}

class BodyScale : public testing::TestWithParam<ScaledThrough> {};

TEST_P(BodyScale, RestingBodysShapeFollowsAScaleChangeAfterStepsWithoutOne) {
  Engine engine;
  GameObject& ground = GameObject::Create("Ground");
  ground.AddComponent<BoxCollider>().size = {4, 1};
  GameObject& holder = GameObject::Create("Holder");
  GameObject& ball = GameObject::Create("Ball", &holder);
  ball.transform().SetLocalPosition({0, 2, 0});
  ball.AddComponent<RigidBody>();
  ball.AddComponent<CircleCollider>().radius = 0.25f;
  // Many steps pass here without a scale change, so the later change must be noticed by a body
  // that has already settled.
  engine.RunFor(2.0, kStep);
  ASSERT_NEAR(ball.transform().position().y, 0.75f, 0.02);
  Transform& scaled =
      GetParam() == ScaledThrough::OwnObject ? ball.transform() : holder.transform();
  // Scaling the holder also scales the ball's local position, while scaling the ball changes its
  // size only. Both ways must end at the same height: the ground's top at 0.5 plus the new radius
  // of 0.5.
  scaled.SetLocalScale({2, 2, 1});
  engine.RunFor(1.0, kStep);
  EXPECT_NEAR(ball.transform().position().y, 1.0f, 0.03) << "a ball of radius 0.5 rests on the top";
}

INSTANTIATE_TEST_SUITE_P(Through, BodyScale,
                         testing::Values(ScaledThrough::OwnObject, ScaledThrough::Parent),
                         [](const auto& info) { return testing::PrintToString(info.param); });

/// A floor setting changed once the box on it has lain still for a while.
struct FloorSetting {
  const char* name;
  void (*change)(BoxCollider& floor);
  /// Otherwise the box stays on the floor, and the floor keeps its fixture:
  /// a new one would end the box's touch and start it again, telling the box
  /// of a second collision.
  bool boxFallsThrough;
};

void PrintTo(const FloorSetting& c, std::ostream* os) {
  *os << c.name;
}

class FloorSettingAfterQuietSteps : public testing::TestWithParam<FloorSetting> {};

TEST_P(FloorSettingAfterQuietSteps, IsSeenAtTheNextStep) {
  const FloorSetting& c = GetParam();
  Engine engine;
  // The log is one static list that outlives each test, so records of earlier tests have to be
  // dropped first.
  ContactLog().clear();
  GameObject& floor = GameObject::Create("Floor");
  auto& floorShape = floor.AddComponent<BoxCollider>();
  floorShape.size = {10, 1};
  GameObject& box = GameObject::Create("Box");
  box.transform().SetLocalPosition({0, 0.75f, 0});
  box.AddComponent<RigidBody>();
  box.AddComponent<BoxCollider>().size = {0.5f, 0.5f};
  // Box2D never lets fixtures with the same negative group collide. The floor does not share group
  // -2 yet, so the box can land. Giving the floor -2 later drops the box, while -3 does not match
  // and keeps it up.
  box.GetComponent<BoxCollider>()->SetGroupIndex(-2);
  box.AddComponent<ContactProbe>();
  // Landed and still, well before Box2D would put it to sleep.
  engine.RunFor(0.2, kStep);
  ASSERT_NEAR(box.transform().position().y, 0.75f, 0.02);
  // Kept as a copy, so that a second collision record after the change makes the final comparison
  // fail.
  const std::vector<ContactRecord> landed = RecordsOf("Box");
  ASSERT_EQ(landed, (std::vector<ContactRecord>{{"Box", "collision", "Floor", "Floor"}}));
  c.change(floorShape);
  engine.RunFor(0.3, kStep);
  if (c.boxFallsThrough) {
    EXPECT_LT(box.transform().position().y, 0.3f);
  } else {
    EXPECT_NEAR(box.transform().position().y, 0.75f, 0.02);
    EXPECT_EQ(RecordsOf("Box"), landed) << "the floor's fixture was made again";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, FloorSettingAfterQuietSteps,
    testing::Values(
        FloorSetting{"Trigger", [](BoxCollider& f) { f.SetTrigger(true); }, true},
        FloorSetting{"BoxsNegativeGroup", [](BoxCollider& f) { f.SetGroupIndex(-2); }, true},
        FloorSetting{"AnotherNegativeGroup", [](BoxCollider& f) { f.SetGroupIndex(-3); }, false},
        FloorSetting{"TriggerSetAndUnsetBeforeTheStep",
                     [](BoxCollider& f) {
                       // Both calls fall between two steps. By the next step the floor is solid
                       // again, as if nothing had been set.
                       f.SetTrigger(true);
                       f.SetTrigger(false);
                     },
                     false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

TEST(ColliderLifetime, DeactivatedStaticCollidersLeaveNoBox2DBodyAndComeBackSolid) {
  Engine engine;
  GameObject& stage = GameObject::Create("Stage");
  // The pieces stand 3 units apart and are 1 wide, so they do not touch, and the ball dropped
  // later at x = 0 can meet only the first one.
  for (int i = 0; i < 20; ++i) {
    GameObject& piece = GameObject::Create("Piece", &stage);
    piece.transform().SetLocalPosition({static_cast<float>(i) * 3.0f, 0, 0});
    piece.AddComponent<BoxCollider>().size = {1, 1};
  }
  PhysicsWorld& physics = engine.GetSystem<PhysicsWorld>();
  engine.RunFor(0.1, kStep);
  const int withStage = physics.Stats().box2dBodies;
  stage.SetActive(false);
  engine.RunFor(0.1, kStep);
  // Only the world's own ground body is left.
  EXPECT_EQ(physics.Stats().box2dBodies, withStage - 20);
  stage.SetActive(true);
  // The ball is made only after the stage is active again. Coming to rest at 0.5 + 0.25 = 0.75
  // shows that the first piece is solid once more.
  GameObject& ball = GameObject::Create("Ball");
  ball.transform().SetLocalPosition({0, 3, 0});
  ball.AddComponent<RigidBody>();
  ball.AddComponent<CircleCollider>().radius = 0.25f;
  engine.RunFor(2.0, kStep);
  EXPECT_NEAR(ball.transform().position().y, 0.75f, 0.03);
}
