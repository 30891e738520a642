#pragma once
// Internal to engine/physics: Transform::InverseTransformPoint and rotationZ
// of one transform, with the sines and cosines of its chain worked out once
// for all the bodies written back below it. The arithmetic is the
// transform's own, step for step, so the results are the same to the bit.

#include <array>

#include "engine/core/math.h"
#include "engine/core/transform.h"

class ParentInverse {
 public:
  /// Takes the chain of up (root first); false when it is deeper than this
  /// keeps (then use the transform's own functions).
  bool Take(const Transform& up);
  const Transform* Of() const { return of_; }
  /// Forgets the chain taken (its values may have changed since).
  void Forget() { of_ = nullptr; }
  /// x and y of up->InverseTransformPoint(world) (they do not depend on z).
  Vec2 InverseTransformPoint(Vec2 world) const;
  /// up->rotationZ().
  float RotationZ() const { return rotationZ_; }

 private:
  struct Level {
    Vec2 localPosition;
    Vec2 localScale;
    float rotation = 0;
    /// The inverse rotation's angle in degrees (0: no rotation), its cosine and sine.
    float degrees = 0;
    float cos = 1, sin = 0;
  };
  static constexpr int kMaxLevels = 16;
  const Transform* of_ = nullptr;
  std::array<Level, kMaxLevels> levels_;
  int count_ = 0;
  float rotationZ_ = 0;
};
