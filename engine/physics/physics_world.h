#pragma once

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/math.h"

class PhysicsSimulation;

/// Counts for the debug window.
struct PhysicsStats {
  int bodies = 0;
  int colliders = 0;
  int joints = 0;
  /// Box2D contacts whose shapes touch.
  int touchingContacts = 0;
  /// Box2D bodies (with the static colliders' own), and those awake.
  int box2dBodies = 0;
  int awakeBodies = 0;
};

/// The physics world: owns the Box2D world and steps it once per physics step
/// (Engine::GetSystem<PhysicsWorld>()). Each step, in order:
///   1. bodies and colliders follow their transforms (moved static colliders
///      jump, kinematic bodies get the velocity of the move, dynamic bodies
///      jump keeping their velocity, shapes follow scale changes);
///   2. the Box2D step (8 velocity, 3 position iterations);
///   3. dynamic bodies write their pose to their transforms;
///   4. the contacts queued during the step are dispatched in Box2D's order.
/// Main thread only.
class PhysicsWorld : public EngineSystem {
 public:
  static constexpr int kVelocityIterations = 8;
  static constexpr int kPositionIterations = 3;

  PhysicsWorld();
  ~PhysicsWorld() override;

  SystemPhase Phase() const override { return SystemPhase::Physics; }
  void FixedStep(float dt) override;
  void OnComponentDestroyed(Component& component) override;

  /// m/s²; z is always 0. Default (0, -9.81, 0).
  Vec3 Gravity() const;
  void SetGravity(Vec3 gravity);
  /// How far game time has gone from the last physics step towards the next
  /// (0 to 1): the weight of RigidBody::currentPose when drawing.
  float InterpolationAlpha() const;
  PhysicsStats Stats() const;

  /// The Box2D side, for the components of this module.
  PhysicsSimulation& Simulation() { return *simulation_; }

 private:
  std::unique_ptr<PhysicsSimulation> simulation_;
};
