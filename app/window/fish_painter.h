#pragma once
// The fish, drawn over its ragdoll: a body with a belly shading and an
// outline along the chain of its bones, a forked tail and a dorsal fin that
// follow the last bones, a pectoral fin and an eye with a glint. The physics
// fish is small on screen at the default zoom; the drawing is scaled up
// about the middle of the chain so that the player reads it at once.

#include <vector>

#include "engine/core/math.h"

class SdlCanvas;

struct FishLook {
  Color body, belly, back, outline, fin;
};

/// The hero's colours; dark ones for the ending.
FishLook FishColours(bool ending);

struct FishPose {
  /// Screen points of the root (head body) and the bones after it, in chain order.
  std::vector<Vec2> chain;
  /// Screen pixels per world unit.
  float pixelsPerUnit = 24;
  /// 0: at rest; 1: fully squashed (landing).
  float squash = 0;
  /// Real seconds, for the fins' wiggle.
  float time = 0;
};

/// Draws the fish; a chain of fewer than two distinct points draws a round fish at the root.
void PaintFish(SdlCanvas& canvas, const FishPose& pose, const FishLook& look);

/// How much larger than its bodies the fish is drawn.
constexpr float kFishDrawScale = 2.3f;
