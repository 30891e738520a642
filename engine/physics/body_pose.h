#pragma once

#include "engine/core/math.h"

/// Where a rigid body stood after a physics step: world position in metres and
/// rotation about z in degrees. The window draws between the last two.
struct BodyPose {
  Vec2 position;
  float rotation = 0;

  constexpr bool operator==(const BodyPose&) const = default;
  static constexpr BodyPose Lerp(BodyPose a, BodyPose b, float t) {
    return {a.position + (b.position - a.position) * t, a.rotation + (b.rotation - a.rotation) * t};
  }
};
