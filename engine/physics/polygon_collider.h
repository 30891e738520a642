#pragma once

#include "engine/physics/collider.h"

/// A simple polygon (convex or not, either winding) with corners in local
/// units, moved by offset. A concave or many-cornered polygon is simulated as
/// triangles.
class PolygonCollider : public Collider {
 public:
  std::vector<Vec2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};

  void ShapesInto(Vec2 scale, std::vector<ColliderShape>& out) const override;
  static void Fields(FieldBinder& f);
};
