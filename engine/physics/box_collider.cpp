/*
 * Turns a box's offset and size, scaled per axis, into a single shape, and binds size as a field.
 */
#include "engine/physics/box_collider.h"

#include <cmath>

#include "engine/fields/field_binder.h"

void BoxCollider::ShapesInto(Vec2 scale, std::vector<ColliderShape>& out) const {
  Vec2 center{offset.x * scale.x, offset.y * scale.y};
  out.resize(1);
  out[0].SetBox(center, {size.x * scale.x, size.y * scale.y});
}

void BoxCollider::Fields(FieldBinder& f) {
  Collider::Fields(f);
  f.Field("size", &BoxCollider::size);
}
