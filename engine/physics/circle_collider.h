#pragma once

#include "engine/physics/collider.h"

/// A circle around offset. Under a non-uniform scale the radius follows the
/// larger axis.
class CircleCollider : public Collider {
 public:
  float radius = 0.5f;

  std::vector<ColliderShape> Shapes(Vec2 scale) const override;
  static void Fields(FieldBinder& f);
};
