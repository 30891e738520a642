/*
 * Copies a transform chain's local values into a fixed array, then maps world points down through
 * it without walking the parents or computing sines again. Take must have succeeded before the
 * other results mean anything.
 */
#include "engine/physics/parent_inverse.h"

#include <cmath>

bool ParentInverse::Take(const Transform& up) {
  // Cleared first, so a chain that is too deep leaves none on record.
  of_ = nullptr;
  int depth = 0;
  for (const Transform* t = &up; t; t = t->parent())
    if (++depth > kMaxLevels) return false;
  count_ = depth;
  int i = depth;
  for (const Transform* t = &up; t; t = t->parent()) {
    // Filled from the back: with three levels, up lands at index 2 and the root at 0.
    Level& level = levels_[--i];
    level.localPosition = t->localPosition().xy();
    level.localScale = t->localScale().xy();
    level.rotation = t->localEulerAngles().z;
    level.degrees = -t->localEulerAngles().z;
    if (level.degrees != 0) {
      const float r = level.degrees * kDegToRad;
      level.cos = std::cos(r);
      level.sin = std::sin(r);
    }
  }
  // eulerAngles() sums from the root down.
  rotationZ_ = levels_[0].rotation;
  for (int k = 1; k < count_; ++k) rotationZ_ = rotationZ_ + levels_[k].rotation;
  of_ = &up;
  return true;
}

Vec2 ParentInverse::InverseTransformPoint(Vec2 world) const {
  // An axis scaled to 0 gives 0 instead of an infinity or NaN.
  auto safe = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  Vec2 p = world;
  for (int k = 0; k < count_; ++k) {
    const Level& level = levels_[k];
    Vec2 v = p - level.localPosition;
    if (level.degrees != 0)
      v = {v.x * level.cos - v.y * level.sin, v.x * level.sin + v.y * level.cos};
    // A division by 1 changes no bit.
    p = level.localScale == Vec2{1, 1}
            ? v
            : Vec2{safe(v.x, level.localScale.x), safe(v.y, level.localScale.y)};
  }
  return p;
}
