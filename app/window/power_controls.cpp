/*
 * Lays out, draws and hit-tests the power meter and its two buttons. Draw and HandlePress take
 * their rectangles from the same static functions, so what is seen and what can be pressed agree.
 * The pill and buttons come from a cached picture, while the text is drawn on top in each call
 * because the value can change. The owner supplies the three callbacks, and each is tested before
 * use.
 */
#include "app/window/power_controls.h"

#include <cmath>
#include <string>

#include "app/window/stage_palette.h"
#include "engine/render_sdl/font_cache.h"
#include "engine/render_sdl/sdl_canvas.h"
#include "engine/render_sdl/sprite_cache.h"

namespace {

// Reference units of a 540-wide screen: the meter's middle above the
// banner strip (75 high), its size, and the buttons' size and distance.
constexpr float kMiddleY = 122, kMeterW = 210, kMeterH = 46, kButton = 50, kButtonGap = 12;
constexpr Color kOrange = Hex(0xFF8A3D), kOutlineColor = Hex(0xB8451A);

// The layout scales with width alone: a screen 1080 wide gives 2 and doubles each reference
// length.
float Unit(int width) {
  return static_cast<float>(width) / 540.0f;
}

Rect Around(Vec2 centre, Vec2 size) {
  return {centre - size * 0.5f, centre + size * 0.5f};
}

// Discs are stacked from the back: a shadow 3 pixels lower, the dark rim, the orange face and a
// lighter spot above the middle.
void PaintButton(SdlCanvas& canvas, Vec2 c, float radius) {
  canvas.FillCircle(c + Vec2{0, -3}, radius, Color{0, 0, 0, 0.2f});
  canvas.FillCircle(c, radius, kOutlineColor);
  canvas.FillCircle(c, radius - 3, kOrange);
  canvas.FillCircle(c + Vec2{0, radius * 0.25f}, radius * 0.6f, Hex(0xFFA464));
}

void PaintPill(SdlCanvas& canvas, Rect m) {
  float radius = m.size().y * 0.5f;
  canvas.FillRoundedRect(m.min + Vec2{0, -3}, m.max + Vec2{0, -3}, radius, Color{0, 0, 0, 0.2f});
  // The rim grows by 3 on each side and its radius grows by the same amount, which keeps its width
  // even around the round ends.
  canvas.FillRoundedRect(m.min - Vec2{3, 3}, m.max + Vec2{3, 3}, radius + 3, Hex(0x4A3A30));
  canvas.FillRoundedRectGradient(m.min, m.max, radius, Color{1, 1, 1, 1}, Hex(0xF3ECE4));
}

}  // namespace

// to_string writes six decimals, so 3.456 is rounded to 3.46, becomes "3.460000" and is trimmed to
// "3.46".
std::string PowerLabel(float value) {
  std::string s = std::to_string(std::round(value * 100) / 100);
  while (!s.empty() && s.back() == '0') s.pop_back();
  // For 10 the trimming stops at the point, leaving "10."; the point goes here and the zero before
  // it survives.
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// On a 540-wide screen this spans x 165 to 375 and y 99 to 145, with y measured up from the
// bottom. The height plays no part.
Rect PowerControls::Meter(int width, int) {
  float u = Unit(width);
  return Around({static_cast<float>(width) * 0.5f, kMiddleY * u}, {kMeterW * u, kMeterH * u});
}

// At 540 wide the button's middle is at 165 - (12 + 25) = 128, level with the meter's.
Rect PowerControls::MinusButton(int width, int height) {
  float u = Unit(width);
  Rect m = Meter(width, height);
  return Around({m.min.x - (kButtonGap + kButton * 0.5f) * u, m.center().y},
                {kButton * u, kButton * u});
}

Rect PowerControls::PlusButton(int width, int height) {
  float u = Unit(width);
  Rect m = Meter(width, height);
  return Around({m.max.x + (kButtonGap + kButton * 0.5f) * u, m.center().y},
                {kButton * u, kButton * u});
}

// Constructor and destructor are defined here because the header only declares SpriteCache, and
// unique_ptr needs the full type to delete it.
PowerControls::PowerControls() = default;
PowerControls::~PowerControls() = default;

void PowerControls::Draw(SdlCanvas& canvas, FontCache& fonts) const {
  if (!visible) return;
  const int w = canvas.width(), h = canvas.height();
  Rect m = Meter(w, h), minus = MinusButton(w, h), plus = PlusButton(w, h);
  // The cache needs the canvas's renderer, so it is made at the first visible draw.
  if (!sprites_) sprites_ = std::make_unique<SpriteCache>(canvas.renderer());
  // One picture of the pill and both buttons, from the minus button's left edge.
  Vec2 origin{minus.min.x - 4, minus.min.y - 6};
  // The margins leave room for the shadows and rims, which reach outside the plain rectangles.
  Vec2 size{plus.max.x + 4 - origin.x, plus.max.y + 4 - origin.y};
  int sw = static_cast<int>(std::ceil(size.x)), sh = static_cast<int>(std::ceil(size.y));
  // The centre is taken from the rounded-up size, so the picture's lower left corner stays exactly
  // at origin and the cached shapes line up with the text.
  Vec2 centre = origin + Vec2{static_cast<float>(sw), static_cast<float>(sh)} * 0.5f;
  // Width is enough for the key because the layout ignores the height.
  sprites_->Draw(canvas, SpriteCache::Mix(1, static_cast<std::uint64_t>(w)), centre, sw, sh,
                 [&](SdlCanvas& c) {
                   auto local = [&](Rect r) { return Rect{r.min - origin, r.max - origin}; };
                   PaintPill(c, local(m));
                   PaintButton(c, local(minus).center(), minus.size().x * 0.5f);
                   PaintButton(c, local(plus).center(), plus.size().x * 0.5f);
                 });
  sprites_->EndFrame();
  std::string label = "Power";
  if (value) label += " " + PowerLabel(value());
  fonts.DrawOutlined(canvas, label, m.center(), TextAnchor::MiddleCenter, m.size().y * 0.58f,
                     kOrange, kOutlineColor, 1.5f);
  for (auto [r, text] : {std::pair{minus, "\xe2\x88\x92"}, std::pair{plus, "+"}})
    fonts.DrawOutlined(canvas, text, r.center() + Vec2{0, 1}, TextAnchor::MiddleCenter,
                       r.size().y * 0.75f, Color{1, 1, 1, 1}, kOutlineColor, 1.5f);
}

// A press on a button counts as handled even when its callback is unset, so it does not fall
// through to the game. The meter itself does not take presses.
bool PowerControls::HandlePress(Vec2 screen, int width, int height) const {
  if (!visible) return false;
  if (MinusButton(width, height).Contains(screen)) {
    if (down) down();
    return true;
  }
  if (PlusButton(width, height).Contains(screen)) {
    if (up) up();
    return true;
  }
  return false;
}
