#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/collider_shape.h"

class FieldBinder;
class PhysicsSimulation;
class RigidBody;

/// Base of the colliders. A collider belongs to the rigid body on its object
/// or on the nearest ancestor that has one; without one it is static. Its
/// shape follows the object's world scale and pose (a moved static collider
/// follows its transform at the next step). A trigger (Box2D sensor) reports
/// enter and exit instead of colliding. Its Box2D shapes are made at the
/// first physics step after it is enabled, so fields may be set after
/// AddComponent. Main thread only.
class Collider : public Component {
 public:
  // The settings tell the physics world when they change, so that a step
  // with none changed reads none of them.
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);
  float friction() const { return friction_; }
  void SetFriction(float friction);
  /// Restitution, 0 (no bounce) to 1.
  float bounciness() const { return bounciness_; }
  void SetBounciness(float bounciness);
  /// Collision filter group: colliders sharing a negative group never collide
  /// with each other, sharing a positive one always do, 0 is no group.
  int groupIndex() const { return groupIndex_; }
  void SetGroupIndex(int group);

  /// Centre of the shape in the object's local units.
  Vec2 offset;

  /// The rigid body this collider is a shape of, or null when static.
  RigidBody* attachedRigidbody() const;
  /// The pieces of this collider for an object of the given world scale.
  std::vector<ColliderShape> Shapes(Vec2 scale) const;
  /// Same, into out, reusing its pieces' storage: once out has grown to a
  /// collider's pieces, remaking them allocates nothing (boxes, circles,
  /// capsules).
  virtual void ShapesInto(Vec2 scale, std::vector<ColliderShape>& out) const = 0;
  /// Rebuilds the shape at the next step after a change of its geometry
  /// fields (size, radius, points, offset, vertical) or of the object's
  /// parent while enabled. Pose, scale and the settings above are followed
  /// at the next step anyway.
  void Refresh();

  void OnEnable() override;
  void OnDisable() override;

  /// The fields every collider has; each collider's Fields adds its own.
  static void Fields(FieldBinder& f);

 private:
  friend class PhysicsSimulation;
  PhysicsSimulation& Sim() const;
  void SettingsChanged();
  int id_ = 0;
  bool isTrigger_ = false;
  float friction_ = 0.4f;
  float bounciness_ = 0;
  int groupIndex_ = 0;
};
