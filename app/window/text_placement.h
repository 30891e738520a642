#pragma once
// Where a text over the play goes so that it reads whole: inside the
// screen's safe area and clear of a control drawn over it (the
// cross-promotion button), as close as it can be to where it was asked for.

#include <optional>

#include "engine/ui/rect.h"

/// The block wanted (screen pixels, y up) scaled down about its centre until
/// it fits in safe, moved the least way into safe, then off keepClear by the
/// smallest move (below, beside or above it) that stays in safe; when no
/// such move fits, it is fitted into the larger free band of safe beside or
/// below keepClear. A text drawn into the result keeps its shape: the result
/// is wanted scaled by one factor.
Rect PlaceText(Rect wanted, Rect safe, std::optional<Rect> keepClear = std::nullopt);

/// The two rectangles share some area (touching edges do not count).
bool RectsOverlap(const Rect& a, const Rect& b);
