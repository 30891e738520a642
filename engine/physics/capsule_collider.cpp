/*
 * Turns a capsule into convex pieces for a given world scale: a box between two circles, or one
 * circle when the scaled length does not exceed the width.
 */
#include "engine/physics/capsule_collider.h"

#include <cmath>

#include "engine/fields/field_binder.h"

void CapsuleCollider::ShapesInto(Vec2 scale, std::vector<ColliderShape>& out) const {
  Vec2 center{offset.x * scale.x, offset.y * scale.y};
  float w = std::abs(size.x * scale.x), h = std::abs(size.y * scale.y);
  // Across is the width of the round ends; along the full length.
  float across = vertical ? w : h, along = vertical ? h : w;
  float radius = across * 0.5f;
  // Size (0.5, 1) at scale (1, 1) gives radius 0.25 and straight 0.5; at scale (2, 1) both sides
  // are 1, so straight is 0 and one circle remains.
  float straight = along - across;
  if (straight <= 0) {
    out.resize(1);
    out[0].SetCircle(center, radius);
    return;
  }
  Vec2 axis = vertical ? Vec2{0, straight * 0.5f} : Vec2{straight * 0.5f, 0};
  Vec2 boxSize = vertical ? Vec2{across, straight} : Vec2{straight, across};
  out.resize(3);
  out[0].SetBox(center, boxSize);
  out[1].SetCircle(center + axis, radius);
  out[2].SetCircle(center - axis, radius);
}

void CapsuleCollider::Fields(FieldBinder& f) {
  Collider::Fields(f);
  f.Field("size", &CapsuleCollider::size);
  f.Field("vertical", &CapsuleCollider::vertical);
}
