// The slow-down zone, the moving platform, the portal pair and the ring,
// each on bare objects in an engine of its own, stepped one physics step
// (0.02 s) per frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "game/decel.h"
#include "game/moving_flatform.h"
#include "game/portal.h"
#include "game/ring.h"
#include "testing/contact_with.h"
#include "tests/engine/physics/physics_step.h"

namespace {

// The tag decides how the props treat the body: "Player" makes it a main body, while the default
// empty tag makes it an ordinary one. The position is local, so with a parent it is an offset from
// that parent.
GameObject& MakeBody(const char* name, Vec3 at, const char* tag = "",
                     GameObject* parent = nullptr) {
  GameObject& o = GameObject::Create(name, parent);
  o.tag = tag;
  o.transform().SetLocalPosition(at);
  o.AddComponent<RigidBody>();
  o.AddComponent<CircleCollider>().radius = 0.25f;
  return o;
}

GameObject& MakeTrigger(const char* name, Vec3 at, float radius) {
  GameObject& o = GameObject::Create(name);
  o.transform().SetLocalPosition(at);
  auto& circle = o.AddComponent<CircleCollider>();
  circle.radius = radius;
  circle.SetTrigger(true);
  return o;
}

// The zone is 50 units away with a radius of 1, so physics never makes this contact and the direct
// call is the only slowing. A fifth of (10, -20) is (2, -4). The loops show that neither
// isActiveWelcomeText nor the tag changes the factor.
TEST(Decel, EveryEnteringBodyKeepsAFifthOfItsVelocity) {
  for (bool entrance : {false, true}) {
    for (const char* tag : {"Player", ""}) {
      SCOPED_TRACE(std::string(entrance ? "entrance, " : "zone, ") + (*tag ? tag : "untagged"));
      Engine engine;
      Physics::SetGravity({0, 0, 0});
      GameObject& zone = MakeTrigger("Zone", {50, 0, 0}, 1);
      zone.AddComponent<Decel>().isActiveWelcomeText = entrance;
      GameObject& body = MakeBody("Body", {0, 0, 0}, tag);
      engine.Frame(kStep);
      body.GetComponent<RigidBody>()->SetVelocity({10, -20, 0});
      zone.GetComponent<Decel>()->OnTriggerEnter(ContactWith(body));
      const Vec3 v = body.GetComponent<RigidBody>()->velocity();
      EXPECT_NEAR(v.x, 2, 1e-5);
      EXPECT_NEAR(v.y, -4, 1e-5);
      EXPECT_EQ(v.z, 0);
    }
  }
}

// The body (radius 0.25) meets the zone (radius 0.5 at x 2) at x 1.25, after 0.125 s. At 2 units
// per second it needs another 0.75 s to leave at x 2.75, so the one-second run covers the whole
// pass. Being slowed a second time would leave 0.4 instead of 2.
TEST(Decel, ABodyFlyingThroughIsSlowedOnceAndAColliderWithoutBodyIsIgnored) {
  Engine engine;
  Physics::SetGravity({0, 0, 0});
  GameObject& zone = MakeTrigger("Zone", {2, 0, 0}, 0.5f);
  auto& decel = zone.AddComponent<Decel>();
  GameObject& body = MakeBody("Body", {0, 0, 0});
  body.GetComponent<RigidBody>()->SetVelocity({10, 0, 0});
  engine.RunFor(1.0, kStep);
  EXPECT_NEAR(body.GetComponent<RigidBody>()->velocity().x, 2, 1e-4);
  GameObject& loose = GameObject::Create("Loose");
  loose.AddComponent<CircleCollider>();
  // The collider has no RigidBody, so the handler finds nothing to slow; it must get through that
  // and leave the other body's speed alone.
  decel.OnTriggerEnter(ContactWith(loose));
  EXPECT_NEAR(body.GetComponent<RigidBody>()->velocity().x, 2, 1e-4);
}

// A component added to an inactive object can have its fields set before SetActive(true) starts
// it. MovingFlatform needs this because it takes StartPos and starts its routine on activation.
GameObject& MakeInactive(const char* name) {
  GameObject& o = GameObject::Create(name);
  o.SetActive(false);
  return o;
}

// Entry i is the position after i + 1 frames, read on the axis the platform moves along.
std::vector<float> Glide(MovingFlatform& platform, Engine& engine, int steps) {
  std::vector<float> at;
  for (int i = 0; i < steps; ++i) {
    engine.Frame(kStep);
    const Vec3 p = platform.transform().localPosition();
    at.push_back(platform.isHorizontal ? p.x : p.y);
  }
  return at;
}

// First step to pass the limit in the given direction (-1 below, +1 above).
int FirstPast(const std::vector<float>& at, float limit, int direction, int from = 0) {
  // Multiplying by the direction lets one comparison serve both ends: at -2.1 with limit -2 and
  // direction -1 the product is 0.1, which counts as past. A position exactly on the limit does
  // not count. Callers must check for -1 before using the result as an index.
  for (int i = from; i < static_cast<int>(at.size()); ++i)
    if ((at[i] - limit) * static_cast<float>(direction) > 0) return i;
  return -1;
}

// AreaDis 4 puts the ends 2 units either side of the start, and each step moves 0.1. A hundred
// steps are about 21 down, 42 up and the rest down again to about -1.6, so both turns are seen but
// the low end is reached only once.
TEST(MovingFlatform, GlidesToTheNegativeEndFirstAndTurnsOneStepPastEachEnd) {
  for (bool horizontal : {true, false}) {
    SCOPED_TRACE(horizontal ? "Horizontal" : "Vertical");
    Engine engine;
    Physics::SetGravity({0, 0, 0});
    GameObject& o = MakeInactive("Platform");
    o.transform().SetLocalPosition({0, 0, 3});
    auto& platform = o.AddComponent<MovingFlatform>();
    platform.isHorizontal = horizontal;
    platform.AreaDis = 4;
    platform.Speed = 0.1f;
    o.SetActive(true);
    EXPECT_EQ(platform.StartPos, (Vec3{0, 0, 3}));
    EXPECT_EQ(platform.RunningRoutineCount(), 1);
    const std::vector<float> at = Glide(platform, engine, 100);
    EXPECT_NEAR(at[0], -0.1f, 1e-5);
    const int low = FirstPast(at, -2, -1);
    ASSERT_GE(low, 0);
    // The platform turns only after it has passed the end, so it may overshoot by one step of 0.1
    // but no more.
    EXPECT_GE(at[low], -2.1f - 1e-4f);
    EXPECT_NEAR(at[low + 1], at[low] + 0.1f, 1e-4);  // turned right after it
    // The search starts at the low turn, so the upper end found is the one reached after it.
    const int high = FirstPast(at, 2, +1, low);
    ASSERT_GE(high, 0);
    EXPECT_LE(at[high], 2.1f + 1e-4f);
    EXPECT_NEAR(at[high + 1], at[high] - 0.1f, 1e-4);
    EXPECT_EQ(*std::min_element(at.begin(), at.end()), at[low]);
    // The other axis never moves.
    const Vec3 p = o.transform().localPosition();
    EXPECT_EQ(horizontal ? p.y : p.x, 0);
  }
}

// The platform has no collider, so its contacts come only from the direct calls. Five steps before
// and five after the bone's contact add up to -1.0, which shows the bone did not interrupt the
// glide.
TEST(MovingFlatform, OnlyTheMainBodyStopsItAndAnActivationMovesItOnFromThere) {
  Engine engine;
  Physics::SetGravity({0, 0, 0});
  GameObject& o = MakeInactive("Platform");
  auto& platform = o.AddComponent<MovingFlatform>();
  platform.AreaDis = 4;
  platform.Speed = 0.1f;
  o.SetActive(true);
  GameObject& bone = MakeBody("Bone", {0, 5, 0});
  GameObject& fish = MakeBody("Fish", {0, 8, 0}, "Player");
  engine.RunFor(5 * kStep, kStep);
  platform.OnCollisionEnter(ContactWith(bone));
  engine.RunFor(5 * kStep, kStep);
  EXPECT_NEAR(o.transform().localPosition().x, -1.0f, 1e-4);
  platform.OnCollisionEnter(ContactWith(fish));
  engine.RunFor(20 * kStep, kStep);
  EXPECT_NEAR(o.transform().localPosition().x, -1.0f, 1e-4);
  EXPECT_EQ(platform.RunningRoutineCount(), 0);

  // Reactivation starts a new routine from where the platform stopped. StartPos stays at the
  // origin rather than becoming -1, so the ends of the path do not shift with each activation.
  o.SetActive(false);
  o.SetActive(true);
  EXPECT_EQ(platform.StartPos, (Vec3{0, 0, 0}));  // taken once
  engine.Frame(kStep);
  EXPECT_NEAR(o.transform().localPosition().x, -1.1f, 1e-4);
}

// After three steps of 0.05 the platform is still well inside its range of 1 unit each way, so it
// is deactivated in mid-glide. The exact comparison of y holds only if nothing moves it
// afterwards.
TEST(MovingFlatform, DeactivationStopsItsRoutine) {
  Engine engine;
  GameObject& o = MakeInactive("Platform");
  auto& platform = o.AddComponent<MovingFlatform>();
  platform.isHorizontal = false;
  platform.AreaDis = 2;
  platform.Speed = 0.05f;
  o.SetActive(true);
  engine.RunFor(3 * kStep, kStep);
  o.SetActive(false);
  EXPECT_EQ(platform.RunningRoutineCount(), 0);
  const float y = o.transform().localPosition().y;
  engine.RunFor(10 * kStep, kStep);
  EXPECT_EQ(o.transform().localPosition().y, y);
}

// A portal pair on a straight line: A at x 0 sends to a point inside B at
// x 10; B sends to x 20. The fish is a main body with a hinged-free child
// body, flying right at 5 units per second with no gravity.
struct PortalPair {
  PortalPair() {
    Physics::SetGravity({0, 0, 0});
    a = &MakeTrigger("PortalA", {0, 0, 0}, 0.5f).AddComponent<Portal>();
    b = &MakeTrigger("PortalB", {10, 0, 0}, 0.5f).AddComponent<Portal>();
    // Target A is the centre of portal B, so a fish sent by A arrives inside B's trigger. Without
    // the disarming of B it would be sent on at once.
    GameObject& targetA = GameObject::Create("TargetA");
    targetA.transform().SetLocalPosition({10, 0, 0});
    GameObject& targetB = GameObject::Create("TargetB");
    targetB.transform().SetLocalPosition({20, 0, 0});
    a->portal = Handle<Portal>(b);
    b->portal = Handle<Portal>(a);
    a->targetPos = Handle<Transform>(targetA.transform());
    b->targetPos = Handle<Transform>(targetB.transform());
    fish = &MakeBody("Fish", {-1, 0, 0}, "Player");
    // The tail's position is local to the fish, half a unit behind it. Both bodies get the same
    // velocity below so that this gap holds during the flight.
    tail = &MakeBody("Tail", {-0.5f, 0, 0}, "", fish);
    fish->GetComponent<RigidBody>()->SetVelocity({5, 0, 0});
    tail->GetComponent<RigidBody>()->SetVelocity({5, 0, 0});
  }
  float x() const { return fish->transform().position().x; }

  // Members are initialised before the constructor body runs, so the engine exists when gravity is
  // set and the objects are created.
  Engine engine;
  Portal* a = nullptr;
  Portal* b = nullptr;
  GameObject* fish = nullptr;
  GameObject* tail = nullptr;
};

TEST(Portal, SendsTheFishOnceAndThePairedPortalIgnoresItForHalfASecond) {
  PortalPair p;
  // Into A (0.25 + 0.5 from x -1 at 5/s: about 0.05 s), out at B's centre.
  double t = 0;
  // Unaided, the fish would only get from -1 to 4 in the one second allowed, so passing x 5 proves
  // that a portal moved it.
  while (p.x() < 5 && t < 1) {
    p.engine.Frame(kStep);
    t += kStep;
  }
  ASSERT_GE(p.x(), 9.9f);
  EXPECT_LT(p.x(), 10.2f);
  EXPECT_NEAR(p.fish->GetComponent<RigidBody>()->velocity().x, 5, 1e-4);
  EXPECT_NEAR(p.tail->transform().position().x - p.x(), -0.5f, 0.05f);  // the tail came along
  EXPECT_FALSE(p.b->isActive);
  EXPECT_TRUE(p.a->isActive);
  // Through B and on, not sent back nor on to B's target.
  p.engine.RunFor(0.3, kStep);
  EXPECT_GT(p.x(), 11);
  EXPECT_LT(p.x(), 12.5f);
  p.engine.RunFor(0.3, kStep);
  EXPECT_TRUE(p.b->isActive);

  // Back before B once it is armed again: B sends it to its own target.
  p.fish->transform().SetPosition({8.5f, 0, 0});
  // The fish touches B at x 9.25 after about 0.15 s and is sent to 20. The remaining 0.35 s is
  // shorter than the half second of disarming, so A must still be disarmed at the end.
  p.engine.RunFor(0.5, kStep);
  EXPECT_GT(p.x(), 20);
  EXPECT_FALSE(p.a->isActive);
}

// The contacts are handed in by call while the fish is still short of A, whose contact begins at x
// -0.75. A sent body would be near x 10, so a position below 1 means it stayed on its own path.
TEST(Portal, OnlyTheMainBodyIsSentAndOnlyWhileArmed) {
  PortalPair p;
  p.engine.Frame(kStep);
  p.a->OnTriggerEnter(ContactWith(*p.tail));
  p.engine.Frame(kStep);
  EXPECT_LT(p.tail->transform().position().x, 1);
  p.a->isActive = false;
  p.a->OnTriggerEnter(ContactWith(*p.fish));
  p.engine.Frame(kStep);
  EXPECT_LT(p.x(), 1);
}

// The disarming routine runs on the portal that was entered.
TEST(Portal, DeactivatingTheEnteredPortalLeavesItsPartnerDisarmed) {
  PortalPair p;
  p.engine.Frame(kStep);
  p.a->OnTriggerEnter(ContactWith(*p.fish));
  EXPECT_FALSE(p.b->isActive);
  p.a->gameObject().SetActive(false);
  // A full second is twice the disarming time. The routine that would arm B again ended with A's
  // deactivation, so B stays disarmed.
  p.engine.RunFor(1.0, kStep);
  EXPECT_FALSE(p.b->isActive);
}

// A pulse takes about one second: up to three times the scale at the middle, then back. The second
// contact comes 0.2 s into the first pulse, yet its peak is expected near 1.5 s, because it waits
// for the first to finish instead of restarting or stacking on it.
TEST(Ring, EachEnteringBodyQueuesOneFullPulse) {
  Engine engine;
  GameObject& o = GameObject::Create("Ring");
  o.transform().SetLocalScale({2, 2, 2});
  auto& ring = o.AddComponent<Ring>();
  engine.Frame(kStep);
  EXPECT_EQ(ring.localScale, (Vec3{2, 2, 2}));
  GameObject& body = GameObject::Create("Body");
  ring.OnTriggerEnter(ContactWith(body));
  engine.RunFor(0.2, kStep);
  ring.OnTriggerEnter(ContactWith(body));  // during the first pulse: queued after it
  std::vector<float> scale;                // one sample per frame from 0.2 s on
  for (int i = 0; i < 140; ++i) {
    engine.Frame(kStep);
    scale.push_back(o.transform().localScale().x);
  }
  auto extreme = [&](double from, double to, bool max) {
    // Times count from the first contact, while sample 0 belongs to 0.2 s, hence the subtraction:
    // 0.3 s becomes about index 5 and 3.0 s about 140, the end of the samples. The end of the
    // range is excluded.
    auto a = scale.begin() + static_cast<int>((from - 0.2) / kStep);
    auto b = scale.begin() + static_cast<int>((to - 0.2) / kStep);
    return max ? *std::max_element(a, b) : *std::min_element(a, b);
  };
  EXPECT_NEAR(extreme(0.3, 0.7, true), 6, 0.05f);   // first pulse: three times
  EXPECT_NEAR(extreme(0.9, 1.1, false), 2, 0.05f);  // back
  EXPECT_NEAR(extreme(1.3, 1.7, true), 6, 0.05f);   // the second one after it
  EXPECT_NEAR(extreme(1.9, 2.1, false), 2, 0.05f);
  EXPECT_NEAR(extreme(2.15, 3.0, true), 2, 1e-4f);  // and no third
  EXPECT_FALSE(ring.sequence.IsActive());
}

// The contact arrives before any frame has run, and the ring must still know its scale of 1. At
// 0.54 s the pulse is just past its peak of 3, hence the wide tolerance; at 1.14 s it is over.
TEST(Ring, ABodyBeforeTheFirstFrameStillPulsesFromTheAuthoredScale) {
  Engine engine;
  GameObject& o = GameObject::Create("Ring");
  auto& ring = o.AddComponent<Ring>();
  GameObject& body = GameObject::Create("Body");
  ring.OnTriggerEnter(ContactWith(body));
  engine.RunFor(0.54, kStep);
  EXPECT_NEAR(o.transform().localScale().x, 3, 0.2f);
  engine.RunFor(0.6, kStep);
  EXPECT_NEAR(o.transform().localScale().x, 1, 1e-3);
}

}  // namespace
