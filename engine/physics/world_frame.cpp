/*
 * Composes local transforms down the tree into world placements, and converts world points and
 * frames into another frame's unscaled space.
 */
#include "engine/physics/world_frame.h"

#include <cmath>

Vec2 RotateDegrees(Vec2 v, float degrees) {
  if (degrees == 0) return v;
  float r = degrees * kDegToRad;
  float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

WorldMatrix WorldMatrix::Then(const Transform& child) const {
  float r = child.localEulerAngles().z * kDegToRad;
  float c = child.localEulerAngles().z == 0 ? 1.0f : std::cos(r);
  float sn = child.localEulerAngles().z == 0 ? 0.0f : std::sin(r);
  Vec2 s = child.localScale().xy();
  WorldMatrix m;
  // Each column is scaled before it is rotated, so a child's scale acts along its own axes.
  m.ax = ax * (c * s.x) + ay * (sn * s.x);
  m.ay = ax * (-sn * s.y) + ay * (c * s.y);
  // Uses this map, not m, because a child's local position is measured in its parent's space.
  m.origin = Apply(child.localPosition().xy());
  m.rotation = rotation + child.localEulerAngles().z;
  m.scale = {scale.x * s.x, scale.y * s.y};
  return m;
}

WorldMatrix MatrixOf(const Transform& t) {
  const Transform* up = t.parent();
  // Recursion reaches the root first, then applies each level on the way back down.
  return (up ? MatrixOf(*up) : WorldMatrix{}).Then(t);
}

Vec2 ToLocal(const WorldFrame& frame, Vec2 world) {
  return RotateDegrees(world - frame.position, -frame.rotation);
}

WorldFrame RelativeFrame(const WorldFrame& child, const WorldFrame& parent) {
  // Angles are subtracted without wrapping: 350 against 10 gives 340, not -20.
  return {ToLocal(parent, child.position), child.rotation - parent.rotation, child.scale};
}
