#pragma once
// The ads the mediation service is showing, drawn over the game: a shown
// interstitial or rewarded ad covers the screen with its campaign's card;
// its close button counts down until the ad may be closed and is an X from
// then on. Each shown banner is a strip at its anchor. The open debugger
// screen covers everything, closed by its own close button. Presses on the
// overlay go to it, not to the game. Main thread only.

#include "engine/core/math.h"
#include "engine/ui/rect.h"
#include "platform/mediation/banner_position.h"
#include "platform/mediation/mediation_screen.h"

class FontCache;
class SdlCanvas;

class AdOverlay {
 public:
  /// Reads from service (borrowed); null draws nothing.
  explicit AdOverlay(MediationScreen* service) : service_(service) {}

  void Draw(SdlCanvas& canvas, FontCache& fonts) const;
  /// A press at a screen point of a width x height screen: true when the
  /// overlay takes it (the close button, once shown, closes the fullscreen ad).
  bool HandlePress(Vec2 screen, int width, int height) const;
  /// A fullscreen ad or the debugger screen covers the game (a banner does not).
  bool CoversGame() const;

  /// Where the close button and a banner go on a width x height screen.
  static Rect CloseButton(int width, int height);
  static Rect BannerRect(BannerPosition position, int width, int height);
  /// Whether the ad's close button is shown (and takes presses): an
  /// interstitial once it may be skipped, a rewarded ad once it has paid.
  static bool CloseShown(const FullscreenAdView& ad);
  /// The whole seconds a countdown of total seconds shows with secondsLeft
  /// to go (never more than total: the ad's display latency is not counted).
  static int CountdownSeconds(double secondsLeft, double total);

 private:
  void DrawBanner(SdlCanvas& canvas, FontCache& fonts, const BannerView& banner, int w,
                  int h) const;
  void DrawFullscreen(SdlCanvas& canvas, FontCache& fonts, const FullscreenAdView& ad) const;
  void DrawCloseControl(SdlCanvas& canvas, FontCache& fonts, const FullscreenAdView& ad,
                        Rect close) const;

  MediationScreen* service_;
};
