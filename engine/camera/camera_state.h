#pragma once

#include "engine/core/math.h"

/// What a camera shows: it sits at position looking along world +z with +y
/// up; orthographicSize is half the view height in world units.
struct CameraState {
  Vec3 position;
  float orthographicSize = 5;

  static CameraState Lerp(const CameraState& a, const CameraState& b, float t) {
    return {Vec3::Lerp(a.position, b.position, t),
            a.orthographicSize + (b.orthographicSize - a.orthographicSize) * t};
  }
};
