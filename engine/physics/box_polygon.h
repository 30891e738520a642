#pragma once
// Internal to engine/physics: a Box2D polygon for a box, made without the
// general hull search of b2PolygonShape::Set (the box scale tweens reshape
// many boxes every step).

#include <box2d/box2d.h>

/// shape.Set(corners, count), bit for bit, when the corners are those of an
/// axis-aligned box in ColliderShape::SetBox's order (bottom left, bottom
/// right, top right, top left, each side longer than Box2D's weld distance);
/// returns false and leaves the shape alone otherwise.
bool SetBoxPolygon(b2PolygonShape& shape, const b2Vec2* corners, int count);
