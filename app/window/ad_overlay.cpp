#include "app/window/ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render_sdl/font_cache.h"
#include "engine/render_sdl/sdl_canvas.h"
#include "platform/mediation/mediation_screen.h"

namespace {
// Phone density: the screen is 360 density-independent pixels wide.
float Dp(int width) {
  return static_cast<float>(width) / 360.0f;
}
}  // namespace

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
  float fx = kColumn[p] * 0.5f, fy = 1.0f - kRow[p] * 0.5f;
  Vec2 min{(static_cast<float>(width) - size.x) * fx, (static_cast<float>(height) - size.y) * fy};
  return {min, min + size};
}

void AdOverlay::Draw(SdlCanvas& canvas, FontCache& fonts) const {
  if (!service_) return;
  const int w = canvas.width(), h = canvas.height();
  const float dp = Dp(w);
  for (const BannerView& b : service_->Banners()) {
    Rect r = BannerRect(b.position, w, h);
    canvas.FillRect(r.min, r.max, Color{0.15f, 0.16f, 0.2f, 0.95f});
    std::string label = b.loaded ? "Ad · " + b.networkName : "Ad";
    fonts.DrawBlock(canvas, label, r.center(), TextAnchor::MiddleCenter, 18 * dp,
                    Color{1, 1, 1, 0.9f});
  }
  auto ad = service_->ShowingFullscreenAd();
  if (!ad) return;
  canvas.FillRect({0, 0}, {static_cast<float>(w), static_cast<float>(h)},
                  Color{0.07f, 0.08f, 0.12f, 0.97f});
  Vec2 mid{w * 0.5f, h * 0.5f};
  bool rewarded = ad->format == MediationAdFormat::Rewarded;
  fonts.DrawBlock(canvas, rewarded ? "Rewarded ad" : "Advertisement", mid + Vec2{0, 60 * dp},
                  TextAnchor::MiddleCenter, 30 * dp, Color{1, 1, 1, 1});
  fonts.DrawBlock(canvas, ad->networkName, mid, TextAnchor::MiddleCenter, 20 * dp,
                  Color{0.7f, 0.8f, 1, 1});
  int left = static_cast<int>(std::ceil(ad->secondsLeft));
  std::string countdown =
      left > 0 ? (rewarded ? "Reward in " : "Closes in ") + std::to_string(left) : "Done";
  fonts.DrawBlock(canvas, countdown, mid - Vec2{0, 60 * dp}, TextAnchor::MiddleCenter, 22 * dp,
                  Color{1, 0.85f, 0.3f, 1});
  Rect close = CloseButton(w, h);
  canvas.FillCircle(close.center(), close.size().x * 0.5f, Color{1, 1, 1, 0.9f});
  fonts.DrawBlock(canvas, "X", close.center(), TextAnchor::MiddleCenter, close.size().y * 0.6f,
                  Color{0.1f, 0.1f, 0.1f, 1});
}

bool AdOverlay::HandlePress(Vec2 screen, int width, int height) const {
  if (!service_) return false;
  if (service_->ShowingFullscreenAd()) {
    if (CloseButton(width, height).Contains(screen)) service_->CloseFullscreenAd();
    return true;
  }
  for (const BannerView& b : service_->Banners())
    if (BannerRect(b.position, width, height).Contains(screen)) return true;
  return false;
}
