#pragma once
// The audio ad's logo, drawn over the game while its spot plays: a round
// badge with a speaker and sound waves (pause bars while the app is paused)
// and a small "AD" tag. It sits where the ad unit places it: inside the UI
// rectangle it was linked to, or at a screen corner, edge or centre with an
// offset and a size. The logo takes no presses. Main thread only.

#include "engine/ui/rect.h"
#include "platform/audio_ads/audio_logo.h"

class AudioAdService;
class FontCache;
class SdlCanvas;

class AudioLogoOverlay {
 public:
  /// Reads from service (borrowed); null draws nothing.
  explicit AudioLogoOverlay(const AudioAdService* service) : service_(service) {}

  void Draw(SdlCanvas& canvas, FontCache& fonts) const;

  /// The logo's square on a width x height screen, in pixels (y up).
  ///  - Rect: at the position inside the rectangle's screen rectangle; with
  ///    flexible sizing as large as the rectangle's shorter side allows,
  ///    with fixed sizing `size` density-independent pixels.
  ///  - Screen (and Default, top left at 64): `size`, `offsetX` and `offsetY`
  ///    in density-independent pixels (the screen is 360 wide); the offsets
  ///    point inwards from the anchored edges (x right, y down for the
  ///    centre column and row). A rectangle that is gone falls back to Default.
  static Rect LogoRect(const AudioLogoPlacement& logo, int width, int height);

 private:
  const AudioAdService* service_;
};
