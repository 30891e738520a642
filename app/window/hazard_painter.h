#pragma once
// The scripted hazards' own pictures: the fishing hook on its line with a
// float and a red bait, and the kitchen tongs as two steel arms hinged on a
// rivet above a copper handle. Each is drawn in its object's own units (as
// the scene lays its parts out) through a mapping to screen pixels, so it
// moves, turns and scales with the object.

#include <functional>

#include "engine/core/math.h"

class SdlCanvas;

/// From a point in the hazard's own units to the screen.
using ToScreen = std::function<Vec2(Vec2 local)>;

/// The hook whose bend sits at the origin, its line rising from the eye at
/// (0.25, 0.6) to lineTop. pixelsPerUnit: the object's scale on screen.
void PaintFishingHook(SdlCanvas& canvas, const ToScreen& at, float pixelsPerUnit, float lineTop);

/// The tongs hinged at (0, -0.1), arms up to about y 1.05 and the handle
/// below; closed: 0 wide open to 1 shut on what they hold. near: 0 (far) to
/// 1 (the fish right at them) for the warning glow.
void PaintTongs(SdlCanvas& canvas, const ToScreen& at, float pixelsPerUnit, float closed,
                float near, float time);
