#pragma once
// Aiming a stage's reference fling from where the fish actually rests. The
// reference drag clears the stage from its checkpoint; a fish that came to
// rest elsewhere on the stage is flung in the same direction with the speed
// whose free-flight arc meets the reference arc where it comes down through
// the landing height. Pure arithmetic: no engine needed.

#include "engine/core/math.h"

struct FlingAim {
  /// The stage's reference drag (pointer movement, screen pixels).
  Vec2 referenceDrag;
  /// Where the reference drag is flung from.
  Vec3 checkPoint;
  /// Where the fish rests now.
  Vec3 start;
  /// World height at which the arc lands (the next stage's checkpoint height).
  float landingY = 0;
  float power = 3.5f;
  Vec3 gravity{0, -9.81f, 0};
};

/// The drag to use from aim.start; the reference drag itself when the fish
/// is at the checkpoint or the arc gives no answer.
Vec2 AimedDrag(const FlingAim& aim);

class GameManager;

/// How far below its stage's checkpoint a fish comes to rest (world units).
constexpr float kRestDrop = 0.52f;

/// The current stage's reference drag aimed from where the controller's fish
/// rests: the reference is made from the fish at rest below its checkpoint,
/// so only the offset along the stage counts, and the landing height moves
/// with the same drop.
Vec2 AimFromFish(const GameManager& gm, Vec2 reference);
