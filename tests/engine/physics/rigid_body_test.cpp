/*
 * Checks how a RigidBody turns gravity, forces and direct calls into motion, and how its pose
 * passes to and from the object's transform. MakeBox builds a body with a box collider, and the
 * tests then advance an Engine in steps of kStep and compare velocities, poses and transforms.
 * Parameterised tests cover gravity and force modes. The rest deal with the two directions of the
 * pose: a step writes the body's pose to the transform, while a transform moved by hand, or
 * changed while inactive, has to move the body.
 */
#include "engine/physics/rigid_body.h"

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "testing/stage_world.h"
#include "tests/engine/physics/physics_step.h"

namespace {

RigidBody& MakeBox(const char* name, Vec2 at, float mass = 1, bool active = true) {
  GameObject& o = GameObject::Create(name);
  // Set before the RigidBody is added, so with active = false the body never sees an active object
  // until the test switches it on.
  o.SetActive(active);
  o.transform().SetLocalPosition({at.x, at.y, 0});
  auto& rb = o.AddComponent<RigidBody>();
  rb.mass = mass;
  o.AddComponent<BoxCollider>();
  return rb;
}

struct FallCase {
  const char* name;
  bool setGravity;
  // Both the value to set and the value expected. When setGravity is false, it states the default
  // that a new engine must report.
  Vec3 gravity;
  float gravityScale;
};

void PrintTo(const FallCase& c, std::ostream* os) {
  *os << c.name;
}

class Falling : public testing::TestWithParam<FallCase> {};

TEST_P(Falling, BodyFallsAsGravitySays) {
  const FallCase& c = GetParam();
  Engine engine;
  if (c.setGravity) Physics::SetGravity(c.gravity);
  EXPECT_EQ(Physics::Gravity(), c.gravity);
  RigidBody& rb = MakeBox("Box", {0, 100});
  rb.gravityScale = c.gravityScale;

  for (int i = 0; i < 50; ++i) engine.Frame(kStep);

  // Box2D integrates v += g h, then x += v h: after n steps
  // v = g h n and x = x0 + g h² n (n + 1) / 2.
  const int n = static_cast<int>(engine.time().physicsStepCount);
  // The formula below counts steps, not seconds, so each frame must have made exactly one.
  ASSERT_EQ(n, 50);
  Vec3 g = c.gravity * c.gravityScale;
  float h = static_cast<float>(kStep);
  Vec3 v = g * (h * n);
  // For the default case v = -9.81 × 0.02 × 50 = -9.81 and the drop is 9.81 × 0.0004 × 1275 =
  // 5.003 m. The textbook ½gt² gives 4.905, which would miss the 1e-3 tolerance.
  Vec3 x = Vec3{0, 100, 0} + g * (h * h * n * (n + 1) / 2.0f);
  EXPECT_NEAR(rb.velocity().x, v.x, 1e-3);
  EXPECT_NEAR(rb.velocity().y, v.y, 1e-3);
  EXPECT_NEAR(rb.transform().position().x, x.x, 1e-3);
  EXPECT_NEAR(rb.transform().position().y, x.y, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Gravity, Falling,
                         testing::Values(FallCase{"Default", false, {0, -9.81f, 0}, 1},
                                         FallCase{"Stronger", true, {0, -20, 0}, 1},
                                         FallCase{"HalfScale", true, {0, -9.81f, 0}, 0.5f},
                                         FallCase{"Sideways", true, {3, -1, 0}, 1},
                                         FallCase{"Weightless", true, {0, -9.81f, 0}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PushCase {
  const char* name;
  ForceMode mode;
  bool beforeActive;  // applied while the object is still inactive
};

void PrintTo(const PushCase& c, std::ostream* os) {
  *os << c.name;
}

class Pushing : public testing::TestWithParam<PushCase> {};

// An impulse is divided by the mass, so 6 gives the 0.1 kg body 60 m/s and the 10 kg body 0.6. A
// velocity change gives both 6. At 60 m/s the light box travels 1.2 m in the frame, well short of
// the heavy one 5 m away.
TEST_P(Pushing, LightAndHeavyBodies) {
  const PushCase& c = GetParam();
  Engine engine;
  Physics::SetGravity({0, 0, 0});
  // Inactive from the start: no Box2D body exists when the push comes.
  RigidBody& light = MakeBox("Light", {0, 0}, 0.1f, !c.beforeActive);
  RigidBody& heavy = MakeBox("Heavy", {5, 0}, 10, !c.beforeActive);
  const Vec3 amount{6, -2, 0};
  light.AddForce(amount, c.mode);
  heavy.AddForce(amount, c.mode);
  // For bodies that were inactive, the push made earlier must have been kept and must take effect
  // now.
  light.gameObject().SetActive(true);
  heavy.gameObject().SetActive(true);
  engine.Frame(kStep);

  bool independentOfMass = c.mode == ForceMode::VelocityChange;
  Vec3 expectLight = independentOfMass ? amount : amount / 0.1f;
  Vec3 expectHeavy = independentOfMass ? amount : amount / 10.0f;
  EXPECT_NEAR(light.velocity().x, expectLight.x, 1e-3);
  EXPECT_NEAR(light.velocity().y, expectLight.y, 1e-3);
  EXPECT_NEAR(heavy.velocity().x, expectHeavy.x, 1e-3);
  EXPECT_NEAR(heavy.velocity().y, expectHeavy.y, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    ForceModes, Pushing,
    testing::Values(PushCase{"VelocityChange", ForceMode::VelocityChange, false},
                    PushCase{"VelocityChangeBeforeActive", ForceMode::VelocityChange, true},
                    PushCase{"Impulse", ForceMode::Impulse, false},
                    PushCase{"ImpulseBeforeActive", ForceMode::Impulse, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RigidBody, AngularVelocityChangeIsInRadiansPerSecond) {
  Engine engine;
  RigidBody& rb = MakeBox("Box", {0, 0}, 3);
  rb.gravityScale = 0;
  // Damping would eat into the spin and spoil the exact comparison. Ten steps are 0.2 s, so the
  // box turns 2.5 × 0.2 = 0.5 rad, about 28.6 degrees.
  rb.angularDamping = 0;
  rb.AddTorque(2.5f, ForceMode::VelocityChange);
  for (int i = 0; i < 10; ++i) engine.Frame(kStep);
  EXPECT_NEAR(rb.angularVelocity(), 2.5f, 1e-4);
  EXPECT_NEAR(rb.transform().rotationZ(), 2.5f * 0.2f * kRadToDeg, 1e-2);
}

TEST(RigidBody, SetPositionKeepsVelocityAndDoesNotSmearTheDrawnPose) {
  Engine engine;
  Physics::SetGravity({0, 0, 0});
  RigidBody& rb = MakeBox("Box", {0, 0});
  rb.SetVelocity({5, 0, 0});
  engine.Frame(kStep);

  rb.SetPosition({100, 50, 0});
  EXPECT_EQ(rb.transform().position(), (Vec3{100, 50, 0}));
  EXPECT_EQ(rb.velocity(), (Vec3{5, 0, 0}));
  // Both poses jump together. If the previous one stayed near x = 0.1, an interpolated drawing
  // would sweep the box across the whole distance.
  EXPECT_EQ(rb.previousPose(), rb.currentPose());

  engine.Frame(kStep);
  EXPECT_NEAR(rb.position().x, 100.1f, 1e-4);
  EXPECT_NEAR(rb.previousPose().position.x, 100.0f, 1e-4);
  EXPECT_NEAR(rb.currentPose().position.x, 100.1f, 1e-4);
  EXPECT_NEAR(rb.InterpolatedPose(0.5f).position.x, 100.05f, 1e-4);
}

TEST(RigidBody, MovingTheTransformOfARagdollMovesEveryBodyAndKeepsVelocity) {
  Engine engine;
  Physics::SetGravity({0, 0, 0});
  Ragdoll fish = BuildRagdoll(FishRagdoll({0, 0}));
  // All bodies get the same velocity, so the joints have nothing to correct and each body should
  // move as if alone.
  for (RigidBody* rb : fish.bodies) rb->SetVelocity({3, 1, 0});
  engine.Frame(kStep);
  std::vector<Vec3> before;
  for (RigidBody* rb : fish.bodies) before.push_back(rb->position());

  // What a portal does: move the fish's root object.
  fish.root->transform().SetPosition(fish.root->transform().position() + Vec3{20, -10, 0});
  engine.Frame(kStep);

  for (std::size_t i = 0; i < fish.bodies.size(); ++i) {
    Vec3 moved = fish.bodies[i]->position() - before[i];
    // The jump of 20 plus one step at 3 m/s: 20 + 0.06. A body left behind by the root would be
    // about 20 short.
    EXPECT_NEAR(moved.x, 20 + 3 * kStep, 1e-3) << i;
    EXPECT_NEAR(moved.y, -10 + 1 * kStep, 1e-3) << i;
    EXPECT_NEAR(fish.bodies[i]->velocity().x, 3, 1e-3) << i;
  }
}

TEST(RigidBody, WritesBackPositionXYAndRotationZOnly) {
  Engine engine;
  RigidBody& rb = MakeBox("Box", {0, 10});
  Transform& t = rb.transform();
  t.SetLocalPosition({t.localPosition().x, t.localPosition().y, 3});
  t.SetLocalEulerAngles({15, 25, 0});
  // Gravity and this spin make the pose change in each step, so write-backs do happen and would
  // overwrite z or the x and y angles if they touched them.
  rb.AddTorque(1, ForceMode::VelocityChange);
  for (int i = 0; i < 5; ++i) engine.Frame(kStep);
  EXPECT_LT(t.localPosition().y, 10);
  EXPECT_EQ(t.localPosition().z, 3);
  EXPECT_EQ(t.localEulerAngles().x, 15);
  EXPECT_EQ(t.localEulerAngles().y, 25);
  EXPECT_NEAR(t.localEulerAngles().z, rb.rotation(), 1e-4);
  EXPECT_GT(t.localEulerAngles().z, 0);
}

TEST(RigidBody, InterpolationAlphaIsTheShareOfTheNextStep) {
  Engine engine;
  MakeBox("Box", {0, 0});
  PhysicsWorld& world = engine.GetSystem<PhysicsWorld>();
  // The remainder over the step length is the alpha: 0.01 / 0.02 = 0.5. The next frame adds 0.005
  // without reaching a step, giving 0.015 / 0.02 = 0.75.
  engine.Frame(0.03);  // one step, 0.01 left over
  EXPECT_NEAR(world.InterpolationAlpha(), 0.5f, 1e-4);
  engine.Frame(0.005);
  EXPECT_NEAR(world.InterpolationAlpha(), 0.75f, 1e-4);
}

TEST(RigidBody, InactiveBodyStopsAndResumesWhereItsTransformIs) {
  Engine engine;
  RigidBody& rb = MakeBox("Box", {0, 10});
  engine.Frame(kStep);
  rb.gameObject().SetActive(false);
  float y = rb.transform().position().y;
  for (int i = 0; i < 10; ++i) engine.Frame(kStep);
  EXPECT_EQ(rb.transform().position().y, y);

  // Moved while inactive, so the body has to start again from the transform and not from the pose
  // it stopped at.
  rb.transform().SetLocalPosition({4, 20, 0});
  rb.gameObject().SetActive(true);
  engine.Frame(kStep);
  EXPECT_NEAR(rb.position().x, 4, 1e-4);
  EXPECT_NEAR(rb.position().y, 20, 0.1);
}

// The parents add up to a 75 degree turn and an uneven scale, so a world pose has to be converted
// back through the whole chain to give the right local values. Two siblings show that writing one
// leaves the other right.
TEST(RigidBody, BodiesUnderARotatedScaledChainWriteBackTheirOwnPoses) {
  Engine engine;
  Physics::SetGravity({0, 0, 0});
  GameObject& outer = GameObject::Create("Outer");
  outer.transform().SetLocalPosition({3, 1, 0});
  outer.transform().SetLocalEulerAngles({0, 0, 45});
  GameObject& inner = GameObject::Create("Inner", &outer);
  inner.transform().SetLocalPosition({1, -2, 0});
  inner.transform().SetLocalEulerAngles({0, 0, 30});
  inner.transform().SetLocalScale({2, 0.5f, 1});
  std::vector<RigidBody*> bodies;
  for (int i = 0; i < 2; ++i) {
    RigidBody& rb = MakeBox(i == 0 ? "First" : "Second", {0, 0});
    rb.gameObject().SetParent(&inner, false);
    rb.transform().SetLocalPosition({static_cast<float>(i) * 3, 0, 0});
    rb.SetVelocity({1.0f + static_cast<float>(i), -2, 0});
    rb.SetAngularVelocity(1.0f + 2.0f * static_cast<float>(i));
    bodies.push_back(&rb);
  }
  for (int i = 0; i < 10; ++i) engine.Frame(kStep);
  for (RigidBody* rb : bodies) {
    const Transform& t = rb->transform();
    EXPECT_NEAR(t.position().x, rb->position().x, 1e-4) << rb->gameObject().name;
    EXPECT_NEAR(t.position().y, rb->position().y, 1e-4) << rb->gameObject().name;
    EXPECT_NEAR(t.rotationZ(), rb->rotation(), 1e-3) << rb->gameObject().name;
  }
  // At 1 and 3 rad/s over 0.2 s they drift apart by 0.4 rad, about 23 degrees. The bound of 15
  // leaves room for angular damping.
  EXPECT_GT(bodies[1]->rotation() - bodies[0]->rotation(), 15) << "each turned its own way";
}

TEST(RigidBody, RestingBodyUnderAMovingBodyStaysWhereItRests) {
  Engine engine;
  GameObject& floor = GameObject::Create("Floor");
  floor.AddComponent<BoxCollider>().size = {40, 1};
  GameObject& carrier = GameObject::Create("Carrier");
  auto& carrierBody = carrier.AddComponent<RigidBody>();
  carrierBody.bodyType = RigidBodyType::Kinematic;
  RigidBody& box = MakeBox("Box", {0, 1});
  box.gameObject().SetParent(&carrier, true);
  engine.RunFor(1.5, kStep);
  ASSERT_TRUE(box.IsSleeping());
  const Vec3 rest = box.position();
  // The carrier's write-back moves everything below it; the sleeping box
  // must write its own pose again to stay put.
  carrierBody.SetVelocity({2, 1, 0});
  // The carrier goes 1 m right and 0.5 m up. A box that merely followed its parent would end up
  // displaced by that much. The carrier has no collider, so it cannot wake the box by touching it.
  engine.RunFor(0.5, kStep);
  EXPECT_TRUE(box.IsSleeping());
  EXPECT_NEAR(box.transform().position().x, rest.x, 1e-4);
  EXPECT_NEAR(box.transform().position().y, rest.y, 1e-4);
}

}  // namespace
