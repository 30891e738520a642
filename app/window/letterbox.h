#pragma once
// Fitting the game's portrait screen into a window of any size: the largest
// rectangle of the game's aspect, centred, with bars on the other sides.

#include "engine/core/math.h"

struct Letterbox {
  /// The game's area in window pixels (SDL's: origin top-left, y down).
  int x = 0, y = 0, width = 1, height = 1;

  /// The fit of an aspectWidth:aspectHeight screen into a window.
  static Letterbox Fit(int windowWidth, int windowHeight, int aspectWidth, int aspectHeight);
  /// A window point (SDL pixels) as a game screen point (x right, y up from
  /// the game area's bottom-left). Points on the bars map outside the area.
  Vec2 ToScreen(float windowX, float windowY) const;
  bool Contains(float windowX, float windowY) const;
};
