#pragma once
// The power meter above the banner: a pill labelled "Power" with the fish
// controller's value, between a − and a + button bound to PowerDown and
// PowerUp by the front end. Drawn over the game (below the ads); a press on
// a button goes to it, not to the fling. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/ui/rect.h"

class FontCache;
class SdlCanvas;
class SpriteCache;

class PowerControls {
 public:
  PowerControls();
  ~PowerControls();

  bool visible = false;
  std::function<void()> down;
  std::function<void()> up;
  /// The value shown in the meter; unset: no value.
  std::function<float()> value;

  /// The buttons and the meter on a width x height screen (bottom centre,
  /// above the banner's strip).
  static Rect MinusButton(int width, int height);
  static Rect PlusButton(int width, int height);
  static Rect Meter(int width, int height);

  void Draw(SdlCanvas& canvas, FontCache& fonts) const;
  /// True when the press hit a control (which then ran).
  bool HandlePress(Vec2 screen, int width, int height) const;

 private:
  // The meter's pill and buttons are painted once per size and kept.
  mutable std::unique_ptr<SpriteCache> sprites_;
};

/// The power as the meter writes it: a decimal without trailing zeros ("3.5", "10").
std::string PowerLabel(float value);
