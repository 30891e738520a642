#pragma once

#include "engine/physics/collider.h"

/// A stadium of the given full size around offset: vertical has round ends at
/// the top and bottom (radius size.x / 2), otherwise at the left and right.
/// A capsule no longer than it is wide is a circle.
class CapsuleCollider : public Collider {
 public:
  Vec2 size{0.5f, 1};
  bool vertical = true;

  void ShapesInto(Vec2 scale, std::vector<ColliderShape>& out) const override;
  static void Fields(FieldBinder& f);
};
