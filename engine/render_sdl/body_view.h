#pragma once
// What the drawing code asks of the physics without depending on it: where
// to draw a body between its last two steps, and the outline of a collider.
// The physics-backed view lives with the front ends (app/window); without a
// view, objects are drawn at their transforms and ShapeKind::Collider draws
// nothing.

#include <vector>

#include "engine/core/math.h"

class GameObject;

/// A pose in the play plane: world position and rotation about z in degrees.
struct PlanePose {
  Vec2 position;
  float rotation = 0;
};

/// One convex or round piece of an outline, in its object's local frame after
/// the object's world scale (unrotated), like a collider's shape.
struct OutlinePiece {
  bool circle = false;
  Vec2 center;
  float radius = 0;
  std::vector<Vec2> points;
};

class BodyView {
 public:
  virtual ~BodyView() = default;
  /// For an object that carries a rigid body: its pose now (as its transform
  /// has it) and the pose to draw it at. False for any other object.
  virtual bool DrawnPose(const GameObject& object, PlanePose& now, PlanePose& drawn) const = 0;
  /// The pieces of the collider on the object; false when it has none.
  virtual bool ColliderOutline(const GameObject& object,
                               std::vector<OutlinePiece>& pieces) const = 0;
};
