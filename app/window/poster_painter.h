#pragma once
// The poster a stage's billboard shows while no ad campaign is painted on it:
// a faded print of a fish leaping over waves in the stage group's colours,
// soft like the rest of the background, so that an empty billboard reads as
// a poster on the wall rather than as a blank. A campaign's board carries the
// same print, small, in its band under the campaign's name. Main thread only.

#include "app/window/prop_painter.h"
#include "app/window/stage_palette.h"

class SdlCanvas;

/// Paints the poster over box; paper is the poster's own colour.
void PaintBlankPoster(SdlCanvas& canvas, const ScreenBox& box, const StagePalette& palette,
                      Color paper);

/// The band under a campaign's name on its board: waves in the board's
/// colour (ink) printed on the band's (paper), with a fish leaping from them.
void PaintAdBand(SdlCanvas& canvas, const ScreenBox& band, Color paper, Color ink);
