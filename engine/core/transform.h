#pragma once
// The pose of a scene object: local position, rotation and scale relative to
// its parent. Rotation is about the world z axis (the play is in the x-y
// plane); x and y Euler angles are kept for presentation only.

#include <cstddef>
#include <cstdint>
#include <cstring>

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

  /// A change counter: an engine-wide stamp of the last change of this
  /// transform's local values, or of its parent, that was noticed. A reader
  /// that finds a larger stamp than the one it saw knows the pose may have
  /// moved; the same stamp means nothing changed. Noticing compares the local
  /// values with those of the last call, so direct writes to the fields count.
  std::uint64_t ChangeStamp() const {
    // Bitwise, in one compare of the nine values: a NaN written once counts
    // once, not at every call.
    if (std::memcmp(&localPosition, &seenPosition_, kLocalValuesSize) != 0) MarkChanged();
    return stamp_;
  }

 private:
  friend class GameObject;
  void MarkChanged() const;
  /// localPosition, localEulerAngles and localScale lie in a row, as do their seen copies.
  static constexpr std::size_t kLocalValuesSize = 3 * sizeof(Vec3);
  mutable Vec3 seenPosition_, seenEulerAngles_, seenScale_{1, 1, 1};
  mutable std::uint64_t stamp_ = 0;
};
