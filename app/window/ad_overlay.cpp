/*
 * Lays out, paints and hit-tests the mediation service's screens, asking the service afresh on
 * each call and keeping no state but the borrowed pointer. Painting goes from banners up to the
 * fullscreen ad and then the debugger, while presses are tested from the top down, so what is seen
 * on top answers first. Both paths take their places from the same static rectangle functions, so
 * a button is pressed where it is drawn. Coordinates are pixels with y pointing up.
 */
#include "app/window/ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "app/window/ad_card_painter.h"
#include "app/window/close_button_painter.h"
#include "app/window/dp.h"
#include "app/window/mediation_debugger_painter.h"
#include "engine/render_sdl/font_cache.h"
#include "engine/render_sdl/sdl_canvas.h"
#include "platform/mediation/mediation_screen.h"

// As y points up, max is the top right corner; the button hangs from it, 12 dp in from both edges.
Rect AdOverlay::CloseButton(int width, int height) {
  float size = 36 * Dp(width), margin = 12 * Dp(width);
  Vec2 max{static_cast<float>(width) - margin, static_cast<float>(height) - margin};
  return {max - Vec2{size, size}, max};
}

Rect AdOverlay::BannerRect(BannerPosition position, int width, int height) {
  float dp = Dp(width);
  Vec2 size{std::min(320 * dp, static_cast<float>(width)), 50 * dp};
  int p = static_cast<int>(position);
  // Columns left, centre, right; rows top, centre, bottom.
  static constexpr int kColumn[] = {0, 1, 2, 1, 0, 2, 0, 1, 2};
  static constexpr int kRow[] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
  // The factors share out the room the strip leaves free. Row 0 gives fy = 1, the top. A strip 640
  // wide on a 720 wide screen has 80 to spare, so the centre column starts at x = 40.
  float fx = kColumn[p] * 0.5f, fy = 1.0f - kRow[p] * 0.5f;
  Vec2 min{(static_cast<float>(width) - size.x) * fx, (static_cast<float>(height) - size.y) * fy};
  return {min, min + size};
}

int AdOverlay::CountdownSeconds(double secondsLeft, double total) {
  // Before the ad is displayed more than its whole run is left: the count
  // starts at the run's own length, not one above it.
  double shown = total > 0 ? std::min(secondsLeft, total) : secondsLeft;
  // Rounding up shows 5 for 4.2 seconds left and 0 only at the end; the small subtraction keeps
  // rounding noise such as 5.0000001 from showing 6.
  return static_cast<int>(std::ceil(std::max(0.0, shown) - 1e-6));
}

bool AdOverlay::CloseShown(const FullscreenAdView& ad) {
  return ad.secondsUntilClosable <= 0;
}

void AdOverlay::Draw(SdlCanvas& canvas, FontCache& fonts) const {
  if (!service_) return;
  const int w = canvas.width(), h = canvas.height();
  for (const BannerView& b : service_->Banners()) DrawBanner(canvas, fonts, b, w, h);
  if (auto ad = service_->ShowingFullscreenAd()) DrawFullscreen(canvas, fonts, *ad);
  if (auto debugger = service_->Debugger())
    PaintMediationDebugger(canvas, fonts, *debugger, CloseButton(w, h));
}

void AdOverlay::DrawBanner(SdlCanvas& canvas, FontCache& fonts, const BannerView& b, int w,
                           int h) const {
  Rect r = BannerRect(b.position, w, h);
  PaintAdBanner(canvas, fonts, b.loaded ? &CampaignOf(b.networkName) : nullptr, r.min, r.max);
}

void AdOverlay::DrawFullscreen(SdlCanvas& canvas, FontCache& fonts,
                               const FullscreenAdView& ad) const {
  const int w = canvas.width(), h = canvas.height();
  const float dp = Dp(w);
  // With 12 of 30 seconds left this is 0.6. The cap keeps it at 0 while more than the length is
  // left, and an ad without a length counts as fully run.
  const float progress =
      ad.length > 0 ? 1.0f - static_cast<float>(std::min(ad.secondsLeft / ad.length, 1.0)) : 1.0f;
  PaintAdCard(canvas, fonts, CampaignOf(ad.networkName), progress);
  const Color white{1, 1, 1, 1}, ink{0.1f, 0.1f, 0.14f, 1};
  Rect close = CloseButton(w, h);
  fonts.DrawOutlined(canvas, "Ad by " + ad.networkName, {16 * dp, close.center().y},
                     TextAnchor::MiddleLeft, 16 * dp, white, ink);
  if (ad.format == MediationAdFormat::Rewarded) {
    int left = CountdownSeconds(ad.secondsLeft, ad.length);
    std::string reward = left > 0 ? "Reward in " + std::to_string(left) : "Reward earned!";
    fonts.DrawOutlined(canvas, reward, {w * 0.5f, h * 0.2f - 34 * dp}, TextAnchor::MiddleCenter,
                       22 * dp, white, ink);
  }
  DrawCloseControl(canvas, fonts, ad, close);
}

// Until the ad may be closed, the close button's place shows the seconds
// left in a ring that runs out; then the X.
void AdOverlay::DrawCloseControl(SdlCanvas& canvas, FontCache& fonts, const FullscreenAdView& ad,
                                 Rect close) const {
  const Vec2 c = close.center();
  const float r = close.size().x * 0.5f;
  if (!CloseShown(ad)) {
    canvas.FillCircle(c, r, Color{0, 0, 0, 0.35f});
    // The whole wait, from the start of the ad until it may be closed. With length 30, 28 seconds
    // left and 3 until closable, the ad becomes closable at 25 left, so the wait is 5 and the ring
    // shows 3 / 5 of a circle.
    const double wait = ad.length - (ad.secondsLeft - ad.secondsUntilClosable);
    const float share =
        wait > 0 ? static_cast<float>(std::clamp(ad.secondsUntilClosable / wait, 0.0, 1.0)) : 0;
    std::vector<Vec2> arc;
    const int steps = 40;
    for (int i = 0; i <= steps; ++i) {
      float a = std::numbers::pi_v<float> * (0.5f + 2 * share * static_cast<float>(i) / steps);
      arc.push_back(c + Vec2{std::cos(a), std::sin(a)} * (r * 0.8f));
    }
    if (share > 0) canvas.StrokePolyline(arc, r * 0.14f, Color{1, 1, 1, 0.95f});
    // At least 1, as the count's rounding could give 0 just before the X appears.
    int seconds = std::max(1, CountdownSeconds(ad.secondsUntilClosable, wait));
    fonts.DrawBlock(canvas, std::to_string(seconds), c, TextAnchor::MiddleCenter, r * 0.9f,
                    Color{1, 1, 1, 1});
    return;
  }
  PaintCloseButton(
      canvas, close,
      {Color{1, 1, 1, 1}, Color{0.16f, 0.17f, 0.22f, 1}, Color{0.55f, 0.57f, 0.62f, 1}});
}

bool AdOverlay::CoversGame() const {
  return service_ && (service_->IsShowingFullscreenAd() || service_->IsDebuggerShown());
}

// The debugger and a fullscreen ad take every press, even one that misses the close button, so
// nothing below them reacts. A banner takes presses inside its strip without acting on them.
bool AdOverlay::HandlePress(Vec2 screen, int width, int height) const {
  if (!service_) return false;
  if (service_->IsDebuggerShown()) {
    if (CloseButton(width, height).Contains(screen)) service_->CloseDebugger();
    return true;
  }
  if (auto ad = service_->ShowingFullscreenAd()) {
    if (CloseShown(*ad) && CloseButton(width, height).Contains(screen))
      service_->CloseFullscreenAd();
    return true;
  }
  for (const BannerView& b : service_->Banners())
    if (BannerRect(b.position, width, height).Contains(screen)) return true;
  return false;
}
