#pragma once
// The five-pointed star of the rating rows (the review dialog, the ad card).

#include <cmath>
#include <vector>

#include "app/window/half_turn.h"
#include "engine/core/math.h"

/// The ten corners of a star around centre, its points outer from it and
/// pointing up.
inline std::vector<Vec2> StarShape(Vec2 centre, float outer) {
  std::vector<Vec2> points;
  for (int i = 0; i < 10; ++i) {
    float r = i % 2 == 0 ? outer : outer * 0.45f;
    float a = kPi / 2 + kPi * static_cast<float>(i) / 5;
    points.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
  }
  return points;
}
