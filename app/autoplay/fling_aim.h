#pragma once
// Aiming a stage's reference fling from where the fish actually rests. The
// reference drag clears the stage from its checkpoint; a fish that came to
// rest elsewhere on the stage is flung in the same direction with the speed
// whose free-flight arc meets the reference arc where it comes down through
// the landing height. Pure arithmetic: no engine needed.

#include <optional>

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

/// The drag that flings a fish from start at angleDegrees (counter-clockwise
/// from +x) so that its free-flight arc comes down through target; nullopt
/// when no arc in that direction does, or it needs more than the speed cap.
std::optional<Vec2> DragThrough(Vec3 start, Vec3 target, float angleDegrees, float power,
                                Vec3 gravity);

class GameManager;

/// How far below its stage's checkpoint a fish comes to rest (world units).
constexpr float kRestDrop = 0.52f;

/// The current stage's reference drag aimed from where the controller's fish
/// rests: the reference is made from the fish at rest below its checkpoint,
/// so only the offset along the stage counts, and the landing height moves
/// with the same drop.
Vec2 AimFromFish(const GameManager& gm, Vec2 reference);

/// How far below the landing top a stage's far ledge lies, and the angle of
/// the fling back up from it (up and back).
constexpr float kLedgeDepth = 1.2f;
constexpr float kLedgeEscapeAngle = 100.0f;

/// For a fish that rests on the ledge below its stage's far edge: the steep
/// fling back up onto the stage by its checkpoint (the ledge's post stands in
/// the way of any fling onwards). Nullopt when the fish is not there.
std::optional<Vec2> LedgeEscape(const GameManager& gm);
