#pragma once
// Box2D wakes a sleeping body only through a contact, and a new shape has no
// contacts until the next step finds them: bodies asleep where a shape was
// just made would stay asleep inside it.

#include <box2d/box2d.h>

/// Wakes every other body with a fixture whose bounds overlap one of body's.
void WakeOverlapping(b2World& world, b2Body* body);
