#pragma once
// The on-screen − and + controls beside the game's power text, bound to the
// fish controller's PowerDown and PowerUp by the front end. Drawn over the
// game (below the ads); a press on them goes to them, not to the fling.
// Main thread only.

#include <functional>

#include "engine/core/math.h"
#include "engine/ui/rect.h"

class FontCache;
class SdlCanvas;

class PowerControls {
 public:
  bool visible = false;
  std::function<void()> down;
  std::function<void()> up;

  /// The buttons on a width x height screen, laid out for the game's
  /// 720 x 1280 reference screen next to its power text (top left).
  static Rect MinusButton(int width, int height);
  static Rect PlusButton(int width, int height);

  void Draw(SdlCanvas& canvas, FontCache& fonts) const;
  /// True when the press hit a control (which then ran).
  bool HandlePress(Vec2 screen, int width, int height) const;
};
