#pragma once
// The rating dialog of the in-app review service, drawn over the game while
// a launched review flow shows it: a card with five stars to pick and a
// close button that ends the flow. Presses anywhere go to the dialog while
// it is open. Main thread only.

#include "engine/core/math.h"
#include "engine/ui/rect.h"

class FontCache;
class SdlCanvas;

class ReviewDialog {
 public:
  void Draw(SdlCanvas& canvas, FontCache& fonts) const;
  /// A press at a screen point of a width x height screen: true when the
  /// dialog is open (and so takes it).
  bool HandlePress(Vec2 screen, int width, int height) const;
  /// Whether a launched review flow shows the dialog now.
  static bool Open();

  /// Where the card, star i (0 to 4) and the close button go.
  static Rect Card(int width, int height);
  static Rect Star(int index, int width, int height);
  static Rect CloseButton(int width, int height);
};
