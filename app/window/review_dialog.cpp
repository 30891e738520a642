/*
 * Draws a star-rating card in the middle of the screen and turns presses on it into calls to
 * ReviewService. Drawing and hit testing take their rectangles from the same layout functions,
 * which depend only on the screen size, so a control is pressed exactly where it is seen. The open
 * flag and the star count are read from ReviewService each time; the dialog keeps no state of its
 * own.
 */
#include "app/window/review_dialog.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "app/window/dp.h"
#include "app/window/star_shape.h"
#include "engine/render_sdl/font_cache.h"
#include "engine/render_sdl/sdl_canvas.h"
#include "platform/review/review_service.h"

Rect ReviewDialog::Card(int width, int height) {
  float dp = Dp(width);
  Vec2 size{300 * dp, 190 * dp};
  Vec2 mid{width * 0.5f, height * 0.5f};
  return {mid - size * 0.5f, mid + size * 0.5f};
}

Rect ReviewDialog::Star(int index, int width, int height) {
  float dp = Dp(width);
  Rect card = Card(width, height);
  float size = 44 * dp;
  // Index 2 falls on the card's centre line and index 4 lands 104 dp right of it. The 52 dp step
  // leaves 8 dp between the 44 dp stars, so their press areas never overlap.
  float x = card.center().x + (static_cast<float>(index) - 2) * 52 * dp;
  Vec2 c{x, card.center().y - 6 * dp};
  return {c - Vec2{size, size} * 0.5f, c + Vec2{size, size} * 0.5f};
}

Rect ReviewDialog::CloseButton(int width, int height) {
  float dp = Dp(width);
  Rect card = Card(width, height);
  Vec2 size{120 * dp, 34 * dp};
  Vec2 c{card.center().x, card.min.y + 30 * dp};
  return {c - size * 0.5f, c + size * 0.5f};
}

void ReviewDialog::Draw(SdlCanvas& canvas, FontCache& fonts) const {
  if (!ReviewService::DialogOpen()) return;
  const int w = canvas.width(), h = canvas.height();
  const float dp = Dp(w);
  canvas.FillRect({0, 0}, {static_cast<float>(w), static_cast<float>(h)}, Color{0, 0, 0, 0.45f});
  Rect card = Card(w, h);
  canvas.FillRoundedRect(card.min + Vec2{0, -4 * dp}, card.max + Vec2{0, -4 * dp}, 14 * dp,
                         Color{0, 0, 0, 0.2f});
  canvas.FillRoundedRect(card.min, card.max, 14 * dp, Color{0.98f, 0.97f, 0.94f, 1});
  fonts.DrawBlock(canvas, "Enjoying fishfling?", {card.center().x, card.max.y - 30 * dp},
                  TextAnchor::MiddleCenter, 20 * dp, Color{0.15f, 0.17f, 0.22f, 1});
  const int stars = ReviewService::DialogStars();
  for (int i = 0; i < 5; ++i) {
    Rect r = Star(i, w, h);
    Color fill = i < stars ? Color{1, 0.76f, 0.15f, 1} : Color{0.82f, 0.82f, 0.8f, 1};
    // The dark star must go first: the smaller one covers its middle and leaves the rim as an
    // outline.
    canvas.FillPolygon(StarShape(r.center(), r.size().x * 0.5f), Color{0.55f, 0.42f, 0.1f, 1});
    canvas.FillPolygon(StarShape(r.center(), r.size().x * 0.42f), fill);
  }
  Rect close = CloseButton(w, h);
  canvas.FillRoundedRect(close.min, close.max, 8 * dp, Color{0.18f, 0.36f, 0.54f, 1});
  fonts.DrawBlock(canvas, stars > 0 ? "Submit" : "Not now", close.center(),
                  TextAnchor::MiddleCenter, 16 * dp, Color{1, 1, 1, 1});
}

bool ReviewDialog::Open() {
  return ReviewService::DialogOpen();
}

// While open, a press outside the card also returns true, though it changes nothing.
bool ReviewDialog::HandlePress(Vec2 screen, int width, int height) const {
  if (!Open()) return false;
  for (int i = 0; i < 5; ++i)
    if (Star(i, width, height).Contains(screen)) ReviewService::PickStars(i + 1);
  if (CloseButton(width, height).Contains(screen)) ReviewService::CloseDialog();
  return true;
}
