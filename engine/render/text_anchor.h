#pragma once

#include "engine/core/math.h"

/// Which point of a text block sits at its position.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

/// Where the anchor sits in the block, as a fraction of its size from the
/// block's lower left corner (y up): UpperLeft is (0, 1), MiddleCenter (0.5, 0.5).
inline Vec2 AnchorFraction(TextAnchor a) {
  const int i = static_cast<int>(a);
  const float fx = static_cast<float>(i % 3) * 0.5f;         // left, centre, right
  const float fy = 1.0f - static_cast<float>(i / 3) * 0.5f;  // upper, middle, lower
  return {fx, fy};
}
