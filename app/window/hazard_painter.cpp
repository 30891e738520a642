#include "app/window/hazard_painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/window/half_turn.h"
#include "app/window/stage_palette.h"
#include "engine/render_sdl/sdl_canvas.h"

namespace {

constexpr Color kSteel = Hex(0xA9B3BC), kSteelDark = Hex(0x4A535E), kSteelLight = Hex(0xE4EAF0);
constexpr Color kLine = Hex(0xF4F1EA), kLineDark = Hex(0x3A3F4A);
constexpr Color kRed = Hex(0xE0302A), kRedDark = Hex(0x8E1A16), kRedLight = Hex(0xFF8A70);
constexpr Color kCopper = Hex(0xC8743A), kCopperDark = Hex(0x7A3E18), kCopperLight = Hex(0xF0A56A);

std::vector<Vec2> Mapped(const ToScreen& at, const std::vector<Vec2>& local) {
  std::vector<Vec2> out;
  out.reserve(local.size());
  for (Vec2 p : local) out.push_back(at(p));
  return out;
}

// A stroke with a darker rim and a light streak along its upper side.
void Rod(SdlCanvas& c, const std::vector<Vec2>& pts, float width, Color fill, Color rim,
         Color light) {
  c.StrokePolyline(pts, width + 3, rim);
  c.StrokePolyline(pts, width, fill);
  if (width >= 4) {
    std::vector<Vec2> streak;
    for (Vec2 p : pts) streak.push_back(p + Vec2{-width * 0.18f, width * 0.18f});
    c.StrokePolyline(streak, std::max(1.5f, width * 0.3f), light);
  }
}

void Disc(SdlCanvas& c, Vec2 centre, float r, Color fill, Color rim, Color light) {
  c.FillCircle(centre, r + 2, rim);
  c.FillCircle(centre, r, fill);
  c.FillCircle(centre + Vec2{-r * 0.35f, r * 0.35f}, r * 0.32f, light);
}

}  // namespace

void PaintFishingHook(SdlCanvas& canvas, const ToScreen& line, float ppu, float lineTop) {
  // The hook is drawn twice its parts' size about its bend (the catch zone
  // around it is larger still), so that it reads at the default zoom.
  constexpr float kHookScale = 2;
  auto at = [&](Vec2 p) { return line(p * kHookScale); };
  const float steel = std::max(3.0f, 0.09f * ppu * kHookScale);
  // The line, thick enough to follow: from the eye up, with a float on it.
  const Vec2 eye{0.25f, 0.62f};
  const float lineWidth = std::max(2.5f, 0.06f * ppu);
  const Vec2 top = line({eye.x * kHookScale, lineTop});
  canvas.StrokePolyline({at(eye), top}, lineWidth + 2.5f, kLineDark);
  canvas.StrokePolyline({at(eye), top}, lineWidth, kLine);
  const Vec2 bob = line({eye.x * kHookScale, 2.9f});
  const float bobR = std::max(6.0f, 0.32f * ppu);
  canvas.FillCircle(bob, bobR + 2, kLineDark);
  canvas.FillCircle(bob, bobR, Color{1, 1, 1, 1});
  std::vector<Vec2> cap;
  for (int i = 0; i <= 12; ++i) {
    float a = kPi * static_cast<float>(i) / 12;
    cap.push_back(bob + Vec2{std::cos(a), std::sin(a)} * bobR);
  }
  canvas.FillConvex(cap, kRed);
  canvas.FillRect(bob + Vec2{-bobR, -1}, bob + Vec2{bobR, 1}, kLineDark);
  canvas.FillCircle(bob + Vec2{-bobR * 0.35f, bobR * 0.45f}, bobR * 0.22f, kRedLight);
  // The bait in the bend (a fat red worm), then the hook in front of it.
  const float bait = std::max(4.0f, 0.11f * ppu * kHookScale);
  std::vector<Vec2> worm =
      Mapped(at, {{-0.16f, 0.02f}, {-0.1f, -0.12f}, {0.04f, -0.16f}, {0.15f, -0.08f}});
  canvas.StrokePolyline(worm, bait * 2 + 3, kRedDark);
  canvas.StrokePolyline(worm, bait * 2, kRed);
  canvas.FillCircle(worm[1] + Vec2{-bait * 0.2f, bait * 0.45f}, bait * 0.35f, kRedLight);
  std::vector<Vec2> hook{eye, {0.25f, 0.0f}};
  for (int i = 1; i <= 10; ++i) {
    float a = -kPi * static_cast<float>(i) / 10;  // 0 to -180 degrees: under the bait
    hook.push_back({0.25f * std::cos(a), 0.25f * std::sin(a)});
  }
  hook.push_back({-0.25f, 0.14f});
  Rod(canvas, Mapped(at, hook), steel, kSteel, kSteelDark, kSteelLight);
  // The barb pointing in from the tip, and the eye's ring.
  canvas.FillConvex(Mapped(at, {{-0.25f, 0.19f}, {-0.12f, 0.03f}, {-0.25f, 0.06f}}), kSteelDark);
  Disc(canvas, at(eye), steel * 0.8f, kSteel, kSteelDark, kSteelLight);
}

void PaintTongs(SdlCanvas& canvas, const ToScreen& local, float ppu, float closed, float near,
                float time) {
  // Drawn larger than their parts about the hinge, as the hook is.
  constexpr float kTongsScale = 1.7f;
  const Vec2 hinge{0, -0.1f};
  auto at = [&](Vec2 p) { return local(hinge + (p - hinge) * kTongsScale); };
  const float unit = ppu * kTongsScale;
  if (near > 0) {
    // A warning glow: a soft warm disc inside a pulsing red ring.
    float pulse = 0.5f + 0.5f * std::sin(time * 6);
    Vec2 centre = at({0, 0.45f});
    float radius = 0.75f * unit;
    canvas.FillCircle(centre, radius, Hex(0xFF6A3A, 0.16f * near));
    std::vector<Vec2> ring;
    for (int i = 0; i <= 32; ++i) {
      float a = 2 * kPi * static_cast<float>(i) / 32;
      ring.push_back(centre + Vec2{std::cos(a), std::sin(a)} * radius);
    }
    canvas.StrokePolyline(ring, 2.5f, Hex(0xE8301A, (0.35f + 0.3f * pulse) * near));
  }
  // The copper handle: two grips side by side below the hinge.
  for (float side : {-1.0f, 1.0f}) {
    std::vector<Vec2> grip =
        Mapped(at, {hinge + Vec2{side * 0.03f, 0}, hinge + Vec2{side * 0.07f, -0.75f}});
    Rod(canvas, grip, std::max(4.0f, 0.09f * unit), kCopper, kCopperDark, kCopperLight);
  }
  // Each arm turns about the hinge: wide open at 24 degrees off upright, shut at 3.
  const float spread = (24 - 21 * std::clamp(closed, 0.0f, 1.0f)) * kPi / 180;
  const float width = std::max(4.0f, 0.09f * unit);
  for (float side : {-1.0f, 1.0f}) {
    Vec2 dir{side * std::sin(spread), std::cos(spread)};
    Vec2 knee = hinge + dir * 0.8f;
    // The tip bends in towards the other arm, with teeth to grip.
    Vec2 tip = knee + Vec2{-side * 0.17f, 0.2f};
    Rod(canvas, Mapped(at, {hinge, knee, tip}), width, kSteel, kSteelDark, kSteelLight);
    for (int k = 0; k < 3; ++k) {
      Vec2 on = knee + (tip - knee) * (0.2f + 0.3f * static_cast<float>(k));
      canvas.FillCircle(at(on + Vec2{-side * 0.05f, -0.03f}), width * 0.3f, kSteelDark);
    }
  }
  Disc(canvas, at(hinge), std::max(4.0f, 0.08f * unit), kCopper, kCopperDark, kCopperLight);
}
