#pragma once
// Directions for the painters' outlines.

#include "engine/core/math.h"

/// v scaled to length 1; +x for a vector too short to have a direction.
inline Vec2 Unit(Vec2 v) {
  float l = v.Length();
  return l > 1e-5f ? v * (1 / l) : Vec2{1, 0};
}
