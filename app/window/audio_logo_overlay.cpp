/*
 * Works out the logo's square from the ad's placement and paints the badge, the speaker glyph and
 * the tag into it, in that order, each over the last. Draw asks the service for the playing spot
 * every time and paints nothing without one. No animation state is kept: the waves follow from the
 * seconds left, so they move only as the service's countdown does. Coordinates are pixels with y
 * up.
 */
#include "app/window/audio_logo_overlay.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "app/window/dp.h"
#include "app/window/faded.h"
#include "app/window/half_turn.h"
#include "app/window/stage_palette.h"
#include "engine/render_sdl/font_cache.h"
#include "engine/render_sdl/sdl_canvas.h"
#include "engine/ui/ui_rect.h"
#include "platform/audio_ads/audio_ad_service.h"

namespace {

// The badge's colours: an ink blue that stands apart from the orange fish and
// from every stage group's sky, with a lighthouse-yellow tag.
constexpr Color kBadgeTop = Hex(0x5A55C8);
constexpr Color kBadgeBottom = Hex(0x2E2A7A);
constexpr Color kBadgeOutline = Hex(0x1D1A52);
constexpr Color kGlyph = Hex(0xFFFFFF);
constexpr Color kTag = Hex(0xFFD84A);
constexpr Color kTagOutline = Hex(0xB8901A);
constexpr Color kTagText = Hex(0x3A2A10);

// Relies on the enum listing its positions row by row, three to a row: value 5 is column 2, row 1.
int Column(AudioLogoPosition p) {
  return static_cast<int>(p) % 3;
}
int Row(AudioLogoPosition p) {  // 0 top, 1 centre, 2 bottom
  return static_cast<int>(p) / 3;
}

// A side x side square at the position inside r.
Rect PlaceIn(const Rect& r, AudioLogoPosition position, float side) {
  // What the square leaves free on each axis, shared out by column and row. In a 200 x 100
  // rectangle a square of 100 has room {100, 0}, so the centre column puts it 50 from the left. A
  // square larger than r gets negative room and sticks out.
  const Vec2 room = r.size() - Vec2{side, side};
  const Vec2 min{r.min.x + room.x * 0.5f * static_cast<float>(Column(position)),
                 r.min.y + room.y * (1.0f - 0.5f * static_cast<float>(Row(position)))};
  return {min, min + Vec2{side, side}};
}

Rect OnScreen(const AudioLogoPlacement& logo, int width, int height) {
  const float dp = Dp(width);
  const float side = static_cast<float>(logo.size) * dp;
  const float dx = static_cast<float>(logo.offsetX) * dp;
  const float dy = static_cast<float>(logo.offsetY) * dp;
  const Rect screen{{0, 0}, {static_cast<float>(width), static_cast<float>(height)}};
  Rect r = PlaceIn(screen, logo.position, side);
  // Positive offsets move the logo away from its edge: the right column turns x round and the
  // bottom row goes up. The other rows go down, which is negative here.
  const Vec2 inward{Column(logo.position) == 2 ? -dx : dx, Row(logo.position) == 2 ? dy : -dy};
  return {r.min + inward, r.max + inward};
}

// Returns steps + 1 points, both ends included; angles are radians, counterclockwise from the
// right. steps must be above 0, as it divides.
std::vector<Vec2> Arc(Vec2 centre, float radius, float from, float to, int steps) {
  std::vector<Vec2> points;
  for (int i = 0; i <= steps; ++i) {
    const float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
    points.push_back(centre + Vec2{radius * std::cos(a), radius * std::sin(a)});
  }
  return points;
}

// The round badge, lit from the top left, with its shadow and outline.
void PaintBadge(SdlCanvas& canvas, Vec2 c, float r) {
  // In proportion to the badge but held to 2 to 3 pixels: a radius of 32 gives 2.56.
  const float outline = std::clamp(r * 0.08f, 2.0f, 3.0f);
  canvas.FillCircle(c + Vec2{0, -std::max(2.0f, r * 0.1f)}, r, Color{0, 0, 0, 0.2f});
  canvas.FillCircle(c, r, kBadgeOutline);
  const float inner = r - outline;
  const int steps = SdlCanvas::CircleSegments(inner);
  std::vector<Vec2> corners;
  std::vector<Color> colors;
  for (int i = 0; i < steps; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(steps);
    const Vec2 p = c + Vec2{inner * std::cos(a), inner * std::sin(a)};
    corners.push_back(p);
    // The height within the disc picks the blend, from 0 at the lowest corner to 1 at the highest.
    colors.push_back(Color::Lerp(kBadgeBottom, kBadgeTop, 0.5f + 0.5f * (p.y - c.y) / inner));
  }
  canvas.FillConvexShaded(corners, colors);
  // The gloss: a short arc from about 104 to 166 degrees, which is the upper left.
  canvas.StrokePolyline(Arc(c, inner * 0.82f, kPi * 0.58f, kPi * 0.92f, 8), inner * 0.09f,
                        Color{1, 1, 1, 0.35f});
}

// A speaker left of the centre; waves to its right that light up in turn
// while the spot plays, or two pause bars while it is paused.
void PaintGlyph(SdlCanvas& canvas, Vec2 c, float r, const AudioAdView& ad) {
  // The glyph is laid out in tenths of the radius, so its parts keep their proportions at any
  // size.
  const float u = r / 10;
  const Vec2 s = c + Vec2{-3.2f * u, 0};
  canvas.FillRect(s + Vec2{-1.6f * u, -1.3f * u}, s + Vec2{0.2f * u, 1.3f * u}, kGlyph);
  canvas.FillConvex({s + Vec2{0, -1.3f * u}, s + Vec2{2.6f * u, -3.4f * u},
                     s + Vec2{2.6f * u, 3.4f * u}, s + Vec2{0, 1.3f * u}},
                    kGlyph);
  const Vec2 w = s + Vec2{2.9f * u, 0};
  if (ad.paused) {
    for (float x : {1.4f, 3.4f})
      canvas.FillRoundedRect(w + Vec2{x * u, -2.6f * u}, w + Vec2{(x + 1.2f) * u, 2.6f * u},
                             0.4f * u, kGlyph);
    return;
  }
  // One wave lit after another, twice a second.
  const double phase = std::fmod(std::max(0.0, ad.secondsLeft) * 2.0, 1.0);
  // The seconds left fall, so phase runs from 1 down to 0 and lit climbs from 0 to 2. At 7.45
  // seconds left phase is 0.9 and only the inner wave is bright; at 7.05 it is 0.1 and all three
  // are.
  const int lit = 2 - static_cast<int>(phase * 3);
  for (int i = 0; i < 3; ++i) {
    const float radius = (1.6f + 1.5f * static_cast<float>(i)) * u;
    const float alpha = i <= lit ? 1.0f : 0.35f;
    canvas.StrokePolyline(Arc(w, radius, -kPi * 0.28f, kPi * 0.28f, 10), 0.8f * u,
                          Faded(kGlyph, alpha));
  }
}

// The "AD" tag on the badge's lower right rim.
void PaintTag(SdlCanvas& canvas, FontCache& fonts, Vec2 c, float r) {
  const Vec2 half{r * 0.42f, r * 0.24f};
  // The tag reaches 0.62 + 0.42 = 1.04 radii to the right, so it stands slightly outside the
  // square that LogoRect returns.
  const Vec2 at = c + Vec2{r * 0.62f, -r * 0.72f};
  const float radius = half.y * 0.8f;
  canvas.FillRoundedRect(at - half - Vec2{2, 2}, at + half + Vec2{2, 2}, radius + 2, kTagOutline);
  canvas.FillRoundedRect(at - half, at + half, radius, kTag);
  fonts.DrawBlock(canvas, "AD", at, TextAnchor::MiddleCenter, half.y * 1.5f, kTagText);
}

}  // namespace

Rect AudioLogoOverlay::LogoRect(const AudioLogoPlacement& logo, int width, int height) {
  if (logo.mode == AudioLogoPlacement::Mode::Rect && logo.rect) {
    const Rect r = logo.rect->ScreenRect();
    const float side = logo.sizing == AudioLogoSizing::Flexible
                           ? std::min(r.size().x, r.size().y)
                           : static_cast<float>(logo.size) * Dp(width);
    return PlaceIn(r, logo.position, side);
  }
  if (logo.mode == AudioLogoPlacement::Mode::Screen) return OnScreen(logo, width, height);
  // Reached in Default mode, or in Rect mode without a rectangle; the ad's own position, size and
  // offsets are then ignored.
  return OnScreen(AudioLogoPlacement{}, width, height);
}

void AudioLogoOverlay::Draw(SdlCanvas& canvas, FontCache& fonts) const {
  if (!service_) return;
  const std::optional<AudioAdView> ad = service_->Playing();
  if (!ad) return;
  const Rect square = LogoRect(ad->logo, canvas.width(), canvas.height());
  const float r = square.size().x * 0.5f;
  // Leaves out a logo under 8 pixels wide, such as one linked to a collapsed rectangle. This also
  // keeps the badge's inner radius above zero, which the shading divides by.
  if (r < 4) return;
  const Vec2 c = square.center();
  PaintBadge(canvas, c, r);
  PaintGlyph(canvas, c, r * 0.92f, *ad);
  PaintTag(canvas, fonts, c, r);
}
