/*
 * Turns the polygon's corners into collider shapes by shifting, scaling and splitting them into
 * convex pieces.
 */
#include "engine/physics/polygon_collider.h"

#include "engine/fields/field_binder.h"

void PolygonCollider::ShapesInto(Vec2 scale, std::vector<ColliderShape>& out) const {
  std::vector<Vec2> scaled;
  scaled.reserve(points.size());
  // The offset is added before scaling, so it scales too: x 0.5, offset 1 and scale 2 give 3.
  for (Vec2 p : points) scaled.push_back({(p.x + offset.x) * scale.x, (p.y + offset.y) * scale.y});
  out = ConvexPieces(std::move(scaled));
}

void PolygonCollider::Fields(FieldBinder& f) {
  Collider::Fields(f);
  f.Field("points", &PolygonCollider::points);
}
