/*
 * Makes a single circle piece from the scaled offset and radius, and binds the radius field.
 */
#include "engine/physics/circle_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/fields/field_binder.h"

void CircleCollider::ShapesInto(Vec2 scale, std::vector<ColliderShape>& out) const {
  Vec2 center{offset.x * scale.x, offset.y * scale.y};
  // Absolute values keep mirrored scales positive: radius 0.5 at scale (-2, 1) gives 1.
  float r = std::abs(radius) * std::max(std::abs(scale.x), std::abs(scale.y));
  out.resize(1);
  out[0].SetCircle(center, r);
}

void CircleCollider::Fields(FieldBinder& f) {
  Collider::Fields(f);
  f.Field("radius", &CircleCollider::radius);
}
