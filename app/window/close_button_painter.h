#pragma once
// The round close button with an X of the screens drawn over the game (a
// fullscreen ad, the mediation debugger). Main thread only.

#include <optional>

#include "engine/core/math.h"
#include "engine/ui/rect.h"

class SdlCanvas;

struct CloseButtonLook {
  Color face;
  Color cross;
  /// A ring of this colour around the face, with a soft shadow under the button.
  std::optional<Color> rim;
};

/// Paints the button as a disc filling close's width, the X on it.
void PaintCloseButton(SdlCanvas& canvas, Rect close, const CloseButtonLook& look);
