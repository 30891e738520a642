#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/body_pose.h"
#include "engine/physics/force_mode.h"

class FieldBinder;
class PhysicsSimulation;

enum class RigidBodyType {
  /// Moved by gravity, forces and contacts.
  Dynamic,
  /// Moved only by its velocity or its transform; pushes dynamic bodies, is never pushed.
  Kinematic,
};

/// A body of the physics world. Colliders on its object and on the objects
/// below it (down to the next rigid body) are its shapes. After every physics
/// step it writes its position (x, y) and rotation (z) to its transform;
/// moving the transform in between teleports a dynamic body and drives a
/// kinematic one (the move becomes a velocity, so friction carries what rests
/// on it). Main thread only.
class RigidBody : public Component {
 public:
  RigidBodyType bodyType = RigidBodyType::Dynamic;
  /// Kilograms. The shapes' layout gives the centre of mass and the inertia.
  float mass = 1;
  float gravityScale = 1;
  /// 1/s: how fast the linear velocity decays without contacts.
  float linearDamping = 0;
  float angularDamping = 0.05f;
  /// Continuous collision against dynamic bodies too, so that a fast body does
  /// not pass through thin ones (static and kinematic ones it never passes).
  bool bullet = false;
  bool fixedRotation = false;

  RigidBody();

  bool isKinematic() const { return bodyType == RigidBodyType::Kinematic; }
  /// How many rigid bodies the process has made: while it stays, an object
  /// found without one still has none.
  static std::uint64_t MadeCount();

  /// Linear velocity in m/s (z is always 0).
  Vec3 velocity() const;
  void SetVelocity(Vec3 velocity);
  /// Radians per second about z, counter-clockwise positive.
  float angularVelocity() const;
  void SetAngularVelocity(float radiansPerSecond);
  void AddForce(Vec3 amount, ForceMode mode = ForceMode::Force);
  void AddTorque(float amount, ForceMode mode = ForceMode::Force);

  /// World position of the body (z from the transform).
  Vec3 position() const;
  /// Places the body (and its transform) at a world position; the velocity is kept.
  void SetPosition(Vec3 world);
  /// World rotation about z in degrees.
  float rotation() const;
  void SetRotation(float degrees);
  /// Kinematic: reach this world position by the end of the next step,
  /// pushing what is in the way. Dynamic: same as SetPosition.
  void MovePosition(Vec3 world);
  /// Kinematic: reach this rotation (degrees) by the end of the next step.
  void MoveRotation(float degrees);

  bool IsSleeping() const;
  void WakeUp();

  /// The pose before and after the last physics step, for interpolated drawing.
  BodyPose previousPose() const;
  BodyPose currentPose() const;
  /// previousPose + (currentPose - previousPose) × alpha; see PhysicsWorld::InterpolationAlpha.
  BodyPose InterpolatedPose(float alpha) const;

  void OnEnable() override;
  void OnDisable() override;

  static void Fields(FieldBinder& f);

 private:
  friend class PhysicsSimulation;
  PhysicsSimulation& Sim() const;
  /// Slot in the simulation; 0 until the body has been made.
  int id_ = 0;
  // Kept while no Box2D body exists yet.
  Vec3 pendingVelocity_;
  float pendingAngularVelocity_ = 0;
};
