#pragma once
// Turning a screen or plane vector by an angle in degrees (counter-clockwise
// for y up), as the drawing code's rotations are given.

#include <cmath>

#include "engine/core/math.h"

inline Vec2 RotateDegrees(Vec2 v, float degrees) {
  if (degrees == 0) return v;
  float r = degrees * kDegToRad, c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
