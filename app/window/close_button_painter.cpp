/*
 * Paints the disc and its cross from back to front, sized by the rectangle's width alone.
 */
#include "app/window/close_button_painter.h"

#include "engine/render_sdl/sdl_canvas.h"

void PaintCloseButton(SdlCanvas& canvas, Rect close, const CloseButtonLook& look) {
  const Vec2 c = close.center();
  const float r = close.size().x * 0.5f;
  float face = r;
  if (look.rim) {
    canvas.FillCircle(c - Vec2{0, 3}, r, Color{0, 0, 0, 0.2f});
    canvas.FillCircle(c, r, *look.rim);
    // The face shrinks by 2.5 pixels so the rim disc below shows as a ring; without a rim it fills
    // the whole radius.
    face = r - 2.5f;
  }
  canvas.FillCircle(c, face, look.face);
  const float arm = r * 0.38f, line = r * 0.16f;
  canvas.StrokePolyline({c + Vec2{-arm, -arm}, c + Vec2{arm, arm}}, line, look.cross);
  canvas.StrokePolyline({c + Vec2{-arm, arm}, c + Vec2{arm, -arm}}, line, look.cross);
}
