#pragma once

#include "engine/physics/collider.h"

/// A rectangle of the given size around offset, in local units.
class BoxCollider : public Collider {
 public:
  Vec2 size{1, 1};

  void ShapesInto(Vec2 scale, std::vector<ColliderShape>& out) const override;
  static void Fields(FieldBinder& f);
};
