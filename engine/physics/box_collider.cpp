#include "engine/physics/box_collider.h"

#include <cmath>

#include "engine/fields/field_binder.h"

std::vector<ColliderShape> BoxCollider::Shapes(Vec2 scale) const {
  Vec2 center{offset.x * scale.x, offset.y * scale.y};
  return {ColliderShape::Box(center, {size.x * scale.x, size.y * scale.y})};
}

void BoxCollider::Fields(FieldBinder& f) {
  Collider::Fields(f);
  f.Field("size", &BoxCollider::size);
}
