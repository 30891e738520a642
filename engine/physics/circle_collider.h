#pragma once

#include "engine/physics/collider.h"

/// A circle around offset. Under a non-uniform scale the radius follows the
/// larger axis.
class CircleCollider : public Collider {
 public:
  float radius = 0.5f;

  void ShapesInto(Vec2 scale, std::vector<ColliderShape>& out) const override;
  static void Fields(FieldBinder& f);
};
