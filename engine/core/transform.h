#pragma once
// The pose of a scene object: local position, rotation and scale relative to
// its parent. Rotation is about the world z axis (the play is in the x-y
// plane); x and y Euler angles are kept for presentation only.

#include "engine/core/component.h"
#include "engine/core/math.h"

class Transform : public Component {
 public:
  Transform() = default;

  Vec3 localPosition;
  /// Degrees; z is the rotation in the play plane.
  Vec3 localEulerAngles;
  Vec3 localScale{1, 1, 1};

  /// World position.
  Vec3 position() const;
  void SetPosition(Vec3 world);
  /// World rotation about z, in degrees.
  float rotationZ() const;
  void SetRotationZ(float degrees);
  /// World Euler angles in degrees (the sum of the local ones up the tree).
  Vec3 eulerAngles() const;
  void SetEulerAngles(Vec3 degrees);
  /// Product of the local scales up the tree.
  Vec3 lossyScale() const;

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  Transform* parent() const;
  int childCount() const;
  Transform& GetChild(int index) const;
};
