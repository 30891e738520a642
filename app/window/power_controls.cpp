#include "app/window/power_controls.h"

#include "engine/render_sdl/font_cache.h"
#include "engine/render_sdl/sdl_canvas.h"

namespace {

// Reference units (the game's canvas is 720 wide): square buttons of this size,
// their left edges, and their top edge below the screen's top.
constexpr float kSize = 52, kMinusLeft = 124, kPlusLeft = 188, kTop = 12;

Rect Button(float left, int width, int height) {
  float s = static_cast<float>(width) / 720.0f;
  Vec2 max{(left + kSize) * s, static_cast<float>(height) - kTop * s};
  return {max - Vec2{kSize * s, kSize * s}, max};
}

void DrawButton(SdlCanvas& canvas, FontCache& fonts, Rect r, const char* label) {
  float radius = r.size().x * 0.3f;
  canvas.FillRoundedRect(r.min + Vec2{2, -2}, r.max + Vec2{2, -2}, radius, Color{0, 0, 0, 0.2f});
  canvas.FillRoundedRect(r.min, r.max, radius, Color{1, 1, 1, 0.9f});
  fonts.DrawBlock(canvas, label, r.center(), TextAnchor::MiddleCenter, r.size().y * 0.75f,
                  Color{0.15f, 0.35f, 0.6f, 1});
}

}  // namespace

Rect PowerControls::MinusButton(int width, int height) {
  return Button(kMinusLeft, width, height);
}
Rect PowerControls::PlusButton(int width, int height) {
  return Button(kPlusLeft, width, height);
}

void PowerControls::Draw(SdlCanvas& canvas, FontCache& fonts) const {
  if (!visible) return;
  DrawButton(canvas, fonts, MinusButton(canvas.width(), canvas.height()),
             "\xe2\x88\x92");  // minus sign
  DrawButton(canvas, fonts, PlusButton(canvas.width(), canvas.height()), "+");
}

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
