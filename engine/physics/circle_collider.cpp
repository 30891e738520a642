#include "engine/physics/circle_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/fields/field_binder.h"

std::vector<ColliderShape> CircleCollider::Shapes(Vec2 scale) const {
  Vec2 center{offset.x * scale.x, offset.y * scale.y};
  float r = std::abs(radius) * std::max(std::abs(scale.x), std::abs(scale.y));
  return {ColliderShape::Circle(center, r)};
}

void CircleCollider::Fields(FieldBinder& f) {
  Collider::Fields(f);
  f.Field("radius", &CircleCollider::radius);
}
