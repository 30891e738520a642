/*
 * Measures how well HingeJoint holds bodies together while the engine steps. One test throws and
 * spins a ragdoll above a floor and compares each joint's pivot as seen from its two bodies,
 * keeping the worst gap and angle in flight, over the whole run and at rest. The other hangs a
 * single body from a fixed point of the world.
 */
#include "engine/physics/hinge_joint.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/physics.h"
#include "testing/stage_world.h"
#include "tests/engine/physics/physics_step.h"

namespace {

TEST(HingeJoint, FlungRagdollStaysJointedAndWithinItsLimits) {
  Engine engine;
  GameObject& floor = GameObject::Create("Floor");
  floor.transform().SetLocalPosition({0, -1, 0});
  floor.AddComponent<BoxCollider>().size = {40, 1};
  RagdollLayout layout = FishRagdoll({-5, 3});
  Ragdoll fish = BuildRagdoll(layout);
  engine.Frame(kStep);
  for (RigidBody* rb : fish.bodies) rb->AddForce({8, 6, 0}, ForceMode::VelocityChange);
  // Only the main body is spun, so it turns against the bones and bends the joints.
  fish.bodies[0]->AddTorque(-40, ForceMode::VelocityChange);

  // In free flight the joints hold tight; landing hits strain them for a
  // step or two (Box2D's joints are soft at 8/3 iterations); at rest they
  // are tight and within the limits again.
  struct Worst {
    float gap = 0, angle = 0;
  };
  auto measure = [&] {
    Worst w;
    // Starts at 1 because each joint links a body to the one before it, and body 0 has none before
    // it.
    for (std::size_t i = 1; i < fish.bodies.size(); ++i) {
      const BoneLayout& b = layout.bodies[i];
      const BoneLayout& prev = layout.bodies[i - 1];
      // The same pivot is written relative to each body's starting position. While the joint
      // holds, both map to one world point, so their distance is the gap.
      Vec2 pivot = b.pivot - b.position;
      Vec2 pivotOnPrev = b.pivot - prev.position;
      Vec3 here = fish.bodies[i]->transform().TransformPoint({pivot.x, pivot.y, 0});
      Vec3 there =
          fish.bodies[i - 1]->transform().TransformPoint({pivotOnPrev.x, pivotOnPrev.y, 0});
      w.gap = std::max(w.gap, Vec3::Distance(here, there));
      float angle = fish.bodies[i]->gameObject().GetComponent<HingeJoint>()->jointAngle();
      w.angle = std::max(w.angle, std::abs(angle));
    }
    return w;
  };
  Worst flight, ever;
  for (int step = 0; step < 250; ++step) {
    engine.Frame(kStep);
    Worst w = measure();
    if (step < 60) flight = {std::max(flight.gap, w.gap), std::max(flight.angle, w.angle)};
    ever = {std::max(ever.gap, w.gap), std::max(ever.angle, w.angle)};
  }
  Worst rest = measure();
  EXPECT_LT(flight.gap, 0.02f);
  EXPECT_LT(flight.angle, layout.upperAngle + 2);
  EXPECT_GT(flight.angle, 5) << "the fish did flop";
  EXPECT_LT(ever.gap, 0.25f);
  EXPECT_LT(rest.gap, 0.01f);
  EXPECT_LT(rest.angle, layout.upperAngle + 1);
}

TEST(HingeJoint, WithoutConnectedBodyHangsFromTheWorld) {
  Engine engine;
  GameObject& bob = GameObject::Create("Bob");
  bob.transform().SetLocalPosition({1, 0, 0});
  bob.AddComponent<RigidBody>();
  bob.AddComponent<CircleCollider>().radius = 0.1f;
  bob.AddComponent<HingeJoint>().anchor = {-1, 0};  // pivot at the world origin
  engine.RunFor(3.0, kStep);
  // The bob swings on a circle of radius 1 around the origin, so its distance holds wherever the
  // swing has taken it after 3 s.
  EXPECT_NEAR(bob.transform().position().Length(), 1, 0.01);
}

}  // namespace
