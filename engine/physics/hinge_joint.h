#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

class FieldBinder;
class PhysicsSimulation;
class RigidBody;

/// A revolute joint between the rigid body on this object and connectedBody
/// (or a fixed point of the world when that is empty). The bodies turn about
/// the anchor; with limits, this body's rotation relative to the connected
/// one, counted from their rotations when the joint was made, stays within
/// [lowerAngle, upperAngle]. Made at the first physics step after it is
/// enabled, from the poses then; removed when disabled.
class HingeJoint : public Component {
 public:
  Handle<RigidBody> connectedBody;
  /// The pivot, in this object's local units.
  Vec2 anchor;
  /// The pivot in the connected object's local units; ignored (taken from
  /// where anchor is when the joint is made) while autoConfigureConnectedAnchor.
  Vec2 connectedAnchor;
  bool autoConfigureConnectedAnchor = true;
  bool useLimits = false;
  /// Degrees.
  float lowerAngle = 0;
  float upperAngle = 0;
  /// Whether the two bodies still collide with each other.
  bool enableCollision = false;

  /// This body's rotation relative to the connected one in degrees, counted
  /// from the joint's making; 0 while the joint does not exist.
  float jointAngle() const;

  void OnEnable() override;
  void OnDisable() override;

  static void Fields(FieldBinder& f);

 private:
  friend class PhysicsSimulation;
  PhysicsSimulation& Sim() const;
  int id_ = 0;
};
