#pragma once
// The pose of a scene object: local position, rotation and scale relative to
// its parent. Rotation is about the world z axis (the play is in the x-y
// plane); x and y Euler angles are kept for presentation only.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

class Transform : public Component {
 public:
  Transform() = default;

  // The local values are set through their setters, so that a change is
  // known where it happens (see ChangeStamp) instead of being looked for.
  const Vec3& localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 local);
  /// Degrees; z is the rotation in the play plane.
  const Vec3& localEulerAngles() const { return localEulerAngles_; }
  void SetLocalEulerAngles(Vec3 degrees);
  const Vec3& localScale() const { return localScale_; }
  void SetLocalScale(Vec3 scale);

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

  /// The parent object's transform (kept here, so that walks up the tree
  /// read transforms only).
  Transform* parent() const { return parent_; }
  int childCount() const;
  Transform& GetChild(int index) const;

  /// A change counter: an engine-wide stamp of the last change of this
  /// transform's local values, or of its parent. A reader that finds a
  /// larger stamp than the one it saw knows the pose may have moved; the same
  /// stamp means nothing changed. A value set to its own bits is no change.
  std::uint64_t ChangeStamp() const { return stamp_; }
  /// The latest change stamp of this transform or of any transform below it:
  /// one read tells whether anything in the subtree moved.
  std::uint64_t SubtreeChangeStamp() const { return subtreeStamp_; }
  /// The stamp of the latest change of any transform of the process: while
  /// it stays, no transform has changed.
  static std::uint64_t LatestChangeStamp();
  /// The stamp of the latest new parent of any transform of the process.
  static std::uint64_t LatestParentChange();

  /// Sets x and y of the local position and the z rotation without a new
  /// change stamp: for the physics world writing back a pose it already
  /// knows, so that its next step does not take the pose for a move.
  void SetPoseUnstamped(float x, float y, float rotationZ) {
    localPosition_.x = x;
    localPosition_.y = y;
    localEulerAngles_.z = rotationZ;
  }

 private:
  friend class GameObject;
  void MarkChanged();
  /// Called by GameObject::SetParent once the object has its new parent.
  void ParentChanged();

  Vec3 localPosition_;
  Vec3 localEulerAngles_;
  Vec3 localScale_{1, 1, 1};
  std::uint64_t stamp_ = 0;
  Transform* parent_ = nullptr;
  std::uint64_t subtreeStamp_ = 0;
};
