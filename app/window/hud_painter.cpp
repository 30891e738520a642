/*
 * Draws the flat overlay on top of a finished picture: the stage, jump and death counts, an
 * animated hand showing how to drag, and the ending's text panel. Each painter takes its scale
 * from the canvas height, so sizes are written for a 960-pixel-high screen and multiplied by it.
 * Nothing is kept between calls; the hint's pose comes entirely from the time passed in, and the
 * panel's look from its alpha. Y grows upwards here, so the top row sits at the height minus a
 * margin, and later shapes cover earlier ones.
 */
#include "app/window/hud_painter.h"

#include <algorithm>
#include <cmath>

#include "app/window/stage_palette.h"
#include "engine/render_sdl/font_cache.h"
#include "engine/render_sdl/sdl_canvas.h"

namespace {

constexpr Color kInk = Hex(0x2A1E18);
constexpr Color kWhite{1, 1, 1, 1};
// At the 540 x 960 screen: the HUD's text size and its distance from the edges.
constexpr float kHudTextSize = 28, kHudMargin = 18;

// Clamps first, so callers may pass values before the start or past the end; halfway gives 0.25 *
// (3 - 1) = 0.5, with zero speed at both ends.
float EaseInOut(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

void JumpIcon(SdlCanvas& canvas, Vec2 at, float s) {
  // Three dots on an arc, like the aiming dots.
  for (int i = 0; i < 3; ++i) {
    // The middle dot sits 6 units above its neighbours, and the radii shrink from left to right:
    // 3.6, 3.1, 2.6. The 1.5-pixel rim does not scale, so it stays visible in small windows.
    Vec2 p = at + Vec2{(static_cast<float>(i) - 1) * 8 * s, (i == 1 ? 4.0f : -2.0f) * s};
    canvas.FillCircle(p, (3.6f - static_cast<float>(i) * 0.5f) * s + 1.5f, kInk);
    canvas.FillCircle(p, (3.6f - static_cast<float>(i) * 0.5f) * s, kWhite);
  }
}

void DeathIcon(SdlCanvas& canvas, Vec2 at, float s) {
  // A drop of water.
  float r = 6 * s;
  canvas.FillCircle(at + Vec2{0, -2 * s}, r + 1.5f, kInk);
  // The triangle's base runs through the circle's centre at its full width, so the two merge into
  // one drop with its point upwards. The ink version is drawn first and slightly larger, leaving a
  // rim.
  canvas.FillConvex(
      {at + Vec2{-r - 1.2f, -2 * s}, at + Vec2{r + 1.2f, -2 * s}, at + Vec2{0, 10 * s}}, kInk);
  canvas.FillCircle(at + Vec2{0, -2 * s}, r, Hex(0x6CC4F2));
  canvas.FillConvex({at + Vec2{-r, -2 * s}, at + Vec2{r, -2 * s}, at + Vec2{0, 8.5f * s}},
                    Hex(0x6CC4F2));
  canvas.FillCircle(at + Vec2{-2 * s, -3 * s}, 1.8f * s, kWhite);
}

void HandShape(SdlCanvas& canvas, Vec2 tip, float s, float press) {
  // A pointing hand: a finger from the tip, a palm below it, a thumb.
  Color glove = Hex(0xFFF6EA), line = Hex(0x5A4636);
  // A full press shrinks the hand to 0.88 of its size about the fingertip, so the tip stays on the
  // point it touches.
  float k = 1 - 0.12f * press;
  Vec2 palmMin = tip + Vec2{-9, -52} * s * k, palmMax = tip + Vec2{19, -22} * s * k;
  Vec2 fingerMin = tip + Vec2{-5, -30} * s * k, fingerMax = tip + Vec2{5, 2} * s * k;
  Vec2 thumbMin = tip + Vec2{-17, -44} * s * k, thumbMax = tip + Vec2{-5, -30} * s * k;
  // All three outlines go down before any fill; finishing one part at a time would leave outline
  // seams where finger, thumb and palm overlap.
  for (float grow : {2.5f, 0.0f}) {
    Color c = grow > 0 ? line : glove;
    Vec2 g{grow, grow};
    canvas.FillRoundedRect(palmMin - g, palmMax + g, 9 * s + grow, c);
    canvas.FillRoundedRect(fingerMin - g, fingerMax + g, 5 * s + grow, c);
    canvas.FillRoundedRect(thumbMin - g, thumbMax + g, 5 * s + grow, c);
  }
  for (float x : {4.0f, 10.0f})
    canvas.FillRect(tip + Vec2{x, -30} * s * k, tip + Vec2{x + 1.2f, -24} * s * k, line);
}

}  // namespace

// The floor takes over below 384 pixels of height, keeping text legible in tiny windows.
float HudScale(int height) {
  return std::max(0.4f, static_cast<float>(height) / 960.0f);
}

Rect HudSafeArea(int width, int height) {
  const float s = HudScale(height);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // At scale 1 the top strip is 18 + 30.8 + 10 = 58.8 pixels: the margin, the stage text at its
  // 1.1 size and a gap. Keep it in step with PaintHud's layout.
  const float margin = kHudMargin * s, topRow = (kHudMargin + kHudTextSize * 1.1f + 10) * s;
  // The lower bounds stop the rectangle from turning inside out when the window is smaller than
  // its margins.
  return {{margin, margin}, {std::max(margin, w - margin), std::max(margin, h - topRow)}};
}

void PaintHud(SdlCanvas& canvas, FontCache& fonts, const HudCounts& c) {
  const float s = HudScale(canvas.height());
  const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
  const float px = kHudTextSize * s, margin = kHudMargin * s;
  std::string stage = (c.hell ? "Hell " : "Stage ") + std::to_string(c.stage);
  fonts.DrawOutlined(canvas, stage, {margin, h - margin}, TextAnchor::UpperLeft, px * 1.1f, kWhite,
                     kInk, 2.5f * s);
  const float small = px * 0.8f;
  std::string deaths = "Deaths " + std::to_string(c.deaths),
              jumps = "Jumps " + std::to_string(c.jumps);
  // Right to left: deaths, its icon, jumps, its icon.
  float x = w - margin;
  float y = h - margin - small * 0.55f;
  fonts.DrawOutlined(canvas, deaths, {x, y}, TextAnchor::MiddleRight, small, kWhite, kInk, 2 * s);
  x -= fonts.MeasureBlock(deaths, small).x + 14 * s;
  DeathIcon(canvas, {x, y}, s);
  x -= 26 * s;
  fonts.DrawOutlined(canvas, jumps, {x, y}, TextAnchor::MiddleRight, small, kWhite, kInk, 2 * s);
  x -= fonts.MeasureBlock(jumps, small).x + 18 * s;
  JumpIcon(canvas, {x, y}, s);
}

void PaintFlingHint(SdlCanvas& canvas, FontCache& fonts, Vec2 fish, float time) {
  // Negative time is raised to zero because fmod keeps the sign, which would make the press
  // negative.
  const float s = HudScale(canvas.height());
  // 2.4 s loop: press (0.3 s), drag back (1.1 s), hold, let go and fade.
  float t = std::fmod(std::max(time, 0.0f), 2.4f);
  // Drag stays 0 until 0.3 s and reaches 1 at 1.4 s; the hold lasts until 1.7 s, the press is gone
  // by 1.9 s and the dots by 2.3 s.
  float drag = EaseInOut((t - 0.3f) / 1.1f);
  float press = t < 0.3f ? t / 0.3f : (t < 1.7f ? 1.0f : std::max(0.0f, 1 - (t - 1.7f) / 0.2f));
  float alpha = t < 1.9f ? 1.0f : std::max(0.0f, 1 - (t - 1.9f) / 0.4f);
  Vec2 start = fish + Vec2{10, -6} * s, pull{-95 * s, -70 * s};
  Vec2 tip = start + pull * drag;
  if (drag > 0.02f) {
    // The dots of the drag from the press point to the finger.
    for (int i = 0; i <= 6; ++i) {
      // Seven dots split the drag into sixths, so they spread apart as the finger moves; the check
      // above avoids a pile at the start.
      Vec2 p = start + (tip - start) * (static_cast<float>(i) / 6);
      canvas.FillCircle(p, 3.5f * s + 1.2f, Color{kInk.r, kInk.g, kInk.b, 0.6f * alpha});
      canvas.FillCircle(p, 3.5f * s, Color{1, 1, 1, 0.9f * alpha});
    }
  }
  if (press > 0)
    canvas.FillCircle(tip, (10 + 6 * press) * s, Color{1, 1, 1, 0.35f * press * alpha});
  if (alpha > 0.01f) HandShape(canvas, tip, s, press);
  fonts.DrawOutlined(canvas, "Drag back and let go!",
                     {canvas.width() * 0.5f, canvas.height() * 0.7f}, TextAnchor::MiddleCenter,
                     26 * s, kWhite, kInk, 2.5f * s);
}

void PaintEndingPanel(SdlCanvas& canvas, FontCache& fonts, const std::string& text, float alpha) {
  if (alpha <= 0.01f || text.empty()) return;
  const float s = HudScale(canvas.height());
  const float px = 40 * s;
  // Measured with the same 1.15 line spacing as the drawing below, or the panel would not fit its
  // text.
  Vec2 size = fonts.MeasureBlock(text, px, 1.15f);
  Vec2 mid{canvas.width() * 0.5f, canvas.height() * 0.52f};
  Vec2 half = size * 0.5f + Vec2{34 * s, 30 * s};
  // Short texts still get a panel at least 72% of the canvas width.
  half.x = std::max(half.x, canvas.width() * 0.36f);
  float a = std::clamp(alpha, 0.0f, 1.0f);
  // The panel is solid long before its text has faded in, so that nothing of
  // the scene shows through the letters while they fade.
  float panel = std::min(1.0f, a * 3);
  // Back to front: a shadow shifted down, a warm border 3 pixels larger on each side, then the
  // body.
  canvas.FillRoundedRect(mid - half + Vec2{0, -6 * s}, mid + half + Vec2{0, -6 * s}, 22 * s,
                         Color{0, 0, 0, 0.25f * panel});
  canvas.FillRoundedRect(mid - half - Vec2{3, 3}, mid + half + Vec2{3, 3}, 24 * s,
                         Color{1, 0.82f, 0.6f, 0.9f * panel});
  canvas.FillRoundedRectGradient(mid - half, mid + half, 22 * s, Color{0.2f, 0.17f, 0.3f, panel},
                                 Color{0.12f, 0.1f, 0.2f, panel});
  fonts.DrawOutlined(canvas, text, mid, TextAnchor::MiddleCenter, px, Color{1, 1, 1, a},
                     Color{kInk.r, kInk.g, kInk.b, a}, 2.5f * s, 1.15f);
}
