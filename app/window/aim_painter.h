#pragma once
// The aiming arc and the trace of the last fling. The arc is a row of white
// dots with a dark outline that shrink and fade along the path (readable on
// any sky); the trace is a faint dotted line. Screen pixels.

#include <vector>

#include "engine/core/math.h"

class SdlCanvas;

/// Dots over the preview's points (first = at the fish); scale 1 at 960 pixels high.
void PaintAimDots(SdlCanvas& canvas, const std::vector<Vec2>& points, float scale);
void PaintTrace(SdlCanvas& canvas, const std::vector<Vec2>& points, float scale);
