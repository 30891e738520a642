#pragma once

#include "engine/physics/collider.h"

/// A rectangle of the given size around offset, in local units.
class BoxCollider : public Collider {
 public:
  Vec2 size{1, 1};

  std::vector<ColliderShape> Shapes(Vec2 scale) const override;
  static void Fields(FieldBinder& f);
};
