#pragma once
// Internal to engine/physics: an object's pose and scale in the world, read
// in one walk up the tree.

#include <algorithm>
#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

/// Position (metres), rotation about z (degrees) and scale of an object, in
/// the world or relative to a body.
struct WorldFrame {
  Vec2 position;
  float rotation = 0;
  Vec2 scale{1, 1};

  bool SamePose(const WorldFrame& o) const {
    return position == o.position && rotation == o.rotation;
  }
  bool operator==(const WorldFrame&) const = default;
};

Vec2 RotateDegrees(Vec2 v, float degrees);

/// An object's placement in the world as an affine map (columns ax and ay,
/// origin), with its summed rotation and the product of its scales.
struct WorldMatrix {
  Vec2 ax{1, 0}, ay{0, 1}, origin;
  float rotation = 0;
  Vec2 scale{1, 1};

  Vec2 Apply(Vec2 p) const { return origin + ax * p.x + ay * p.y; }
  /// The frame of a child with these local values (no trigonometry: the
  /// child's own rotation does not move its origin).
  WorldFrame Leaf(const Transform& child) const {
    Vec2 s = child.localScale().xy();
    return {Apply(child.localPosition().xy()),
            rotation + child.localEulerAngles().z,
            {scale.x * s.x, scale.y * s.y}};
  }
  /// The map of a child with these local values.
  WorldMatrix Then(const Transform& child) const;
};

WorldMatrix MatrixOf(const Transform& t);

/// The world frame; the same arithmetic wherever physics reads one, so that
/// an unmoved object reads the same bits every step.
inline WorldFrame FrameOf(const Transform& t) {
  const Transform* up = t.parent();
  if (!up) return {t.localPosition().xy(), t.localEulerAngles().z, t.localScale().xy()};
  return MatrixOf(*up).Leaf(t);
}

/// The latest change stamp of the transform and its ancestors: unchanged
/// while neither it nor anything above it moved.
inline std::uint64_t ChainStamp(const Transform& t) {
  std::uint64_t stamp = t.ChangeStamp();
  for (const Transform* up = t.parent(); up; up = up->parent())
    stamp = std::max(stamp, up->ChangeStamp());
  return stamp;
}

/// The product of the local scales up the tree (x and y), multiplied from the
/// root down as FrameOf does, so that the two agree to the bit.
inline Vec2 ScaleOf(const Transform& t) {
  const Transform* up = t.parent();
  Vec2 above = up ? ScaleOf(*up) : Vec2{1, 1};
  return {above.x * t.localScale().x, above.y * t.localScale().y};
}

/// child's pose in parent's unscaled frame; child's own world scale.
WorldFrame RelativeFrame(const WorldFrame& child, const WorldFrame& parent);
/// A world point in the unscaled frame (body space).
Vec2 ToLocal(const WorldFrame& frame, Vec2 world);
