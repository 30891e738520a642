#pragma once
// The head-up display and the screens drawn over the game: the stage counter
// top left, jumps and deaths top right, the first launch's animated hint
// (a hand drawing the drag), and the ending's text on a centred panel. Texts
// are DejaVu Sans Bold, white with a dark outline. Sizes are given for the
// 540 x 960 screen and scaled with the screen's height.

#include <string>

#include "engine/core/math.h"
#include "engine/ui/rect.h"

class FontCache;
class SdlCanvas;

struct HudCounts {
  /// The player's stage, counted from 1.
  int stage = 1;
  int jumps = 0;
  int deaths = 0;
  bool hell = false;
};

/// The scale of the HUD on a screen of this height (1 at 960 pixels).
float HudScale(int height);

/// Where a text over the play reads whole on a width x height screen: inside
/// the HUD's margins and below its top row.
Rect HudSafeArea(int width, int height);

void PaintHud(SdlCanvas& canvas, FontCache& fonts, const HudCounts& counts);
/// The hand pressing near the fish and dragging back, looped; time in seconds.
void PaintFlingHint(SdlCanvas& canvas, FontCache& fonts, Vec2 fish, float time);
/// A text ("\n" breaks lines) centred on a rounded panel, faded by alpha.
void PaintEndingPanel(SdlCanvas& canvas, FontCache& fonts, const std::string& text, float alpha);
