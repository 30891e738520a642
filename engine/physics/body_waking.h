#pragma once
// Box2D wakes a sleeping body only through a contact that changes: bodies
// asleep on a shape that moved, or where a shape was just made (it has no
// contacts until the next step finds them), would stay asleep.

#include <box2d/box2d.h>

/// Wakes every body touching body.
void WakeTouching(b2Body* body);

/// Wakes every other body with a fixture whose bounds overlap one of body's.
void WakeOverlapping(b2World& world, b2Body* body);
