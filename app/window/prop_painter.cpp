/*
 * Draws the game's props from flat shapes, painted back to front: usually shadow, outline, body,
 * then highlights. ScreenBox turns a quad into a centre, two unit axes and half sizes, and
 * painters that take a box place points in its local pixels, so most details turn with it. Screen
 * y grows upwards, so a negative shift is a drop. Animation is worked out from the time argument,
 * and no state is kept between calls. The sign functions share one layout and must be given the
 * same text and pixel size.
 */
#include "app/window/prop_painter.h"

#include <algorithm>
#include <cmath>

#include "app/window/unit_vector.h"
#include "engine/render_sdl/font_cache.h"
#include "engine/render_sdl/sdl_canvas.h"

namespace {

constexpr float kPropOutline = 2.5f;
constexpr Color kShadow{0, 0, 0, 0.2f};
constexpr float kShadowDrop = 4;

float Dot(Vec2 a, Vec2 b) {
  return a.x * b.x + a.y * b.y;
}

// A strip across the box between two heights (local pixels from its centre).
std::vector<Vec2> Band(const ScreenBox& b, float x0, float x1, float y0, float y1) {
  // The corners go round the strip in order, as a convex fill needs.
  return {b.At(x0, y0), b.At(x1, y0), b.At(x1, y1), b.At(x0, y1)};
}

// Each corner point is coloured by its height along the box's own up axis, so the shading turns
// with the box. With half.y = 10, a point at 10 gets top, one at 0 an even mix and one at -10
// bottom.
void FillRoundedShaded(SdlCanvas& canvas, const ScreenBox& box, float radius, Color top,
                       Color bottom) {
  std::vector<Vec2> pts = box.Rounded(radius);
  std::vector<Color> colors;
  for (Vec2 p : pts) {
    float y = Dot(p - box.centre, box.uy);
    colors.push_back(
        Color::Lerp(bottom, top, std::clamp(0.5f + 0.5f * y / box.half.y, 0.0f, 1.0f)));
  }
  canvas.FillConvexShaded(pts, colors);
}

// A box with half sizes 40 x 5 gets radius 5 and so round ends; larger boxes stop at 8.
float CornerRadius(const ScreenBox& box) {
  return std::clamp(std::min(box.half.x, box.half.y), 2.0f, 8.0f);
}

}  // namespace

// Factors up to 1 darken by scaling, and those above 1 mix towards white: 1.25 is a quarter of the
// way and 2 or more is white. Alpha is kept in both cases.
Color Shade(Color c, float f) {
  if (f <= 1) return {c.r * f, c.g * f, c.b * f, c.a};
  float t = std::min(f - 1, 1.0f);
  return Color::Lerp(c, Color{1, 1, 1, c.a}, t);
}

// Corners must run in order, with q[0] to q[1] along the width and q[0] to q[3] up the height.
// Only those two edges set the axes and sizes, so the quad is treated as a rectangle. Fewer than
// four points give a default box.
ScreenBox ScreenBox::FromQuad(const std::vector<Vec2>& q) {
  ScreenBox b;
  if (q.size() < 4) return b;
  b.centre = (q[0] + q[1] + q[2] + q[3]) * 0.25f;
  Vec2 along = q[1] - q[0], up = q[3] - q[0];
  b.ux = Unit(along);
  b.uy = Unit(up);
  b.half = {along.Length() * 0.5f, up.Length() * 0.5f};
  return b;
}

// The radius grows together with extra, which keeps an outline evenly wide round the corners. The
// shift is added after the turn, in screen pixels, so a shadow falls straight down even from a
// tilted box.
std::vector<Vec2> ScreenBox::Rounded(float radius, float extra, Vec2 shift) const {
  std::vector<Vec2> local = SdlCanvas::RoundedRectCorners(
      {-half.x - extra, -half.y - extra}, {half.x + extra, half.y + extra}, radius + extra, 4);
  for (Vec2& p : local) p = At(p.x, p.y) + shift;
  return local;
}

// The layers common to the plank kinds come first, then the kind's own detail, and the highlight
// last so that it lies over both. The same seed gives the same marks in each frame.
void PaintPlank(SdlCanvas& canvas, const ScreenBox& box, const StagePalette& pal, float seed) {
  float r = CornerRadius(box);
  canvas.FillConvex(box.Rounded(r, 0, {0, -kShadowDrop}), kShadow);
  canvas.FillConvex(box.Rounded(r, kPropOutline), pal.plankOutline);
  FillRoundedShaded(canvas, box, r, pal.plankTop, pal.plankBody);
  const float w = box.half.x, h = box.half.y;
  switch (pal.plank) {
    case PlankKind::Wood:
    case PlankKind::WetPlanks: {
      // Grain: short strokes at fixed places of the board.
      for (int i = 0; i < 4; ++i) {
        // For seed 1 the four values are 0.37, 0.66, 0.95 and 0.24. They map to starts between
        // -0.8w and 0.8w, so a stroke 0.18w long still ends on the board.
        float u = std::fmod(seed * 0.37f + static_cast<float>(i) * 0.29f, 1.0f);
        float x = -w * 0.8f + u * w * 1.6f, y = h * (i % 2 == 0 ? -0.15f : -0.5f);
        canvas.FillConvex(Band(box, x, x + w * 0.18f, y - 0.8f, y + 0.8f), pal.plankDetail);
      }
      // Seams are a third of the half width apart: with w = 90 they fall at -60, -30, 0, 30 and
      // 60. The limit w - 1 keeps a seam off the right edge.
      if (pal.plank == PlankKind::WetPlanks)
        for (float x = -w + w / 3; x < w - 1; x += w / 3)
          canvas.FillConvex(Band(box, x - 0.8f, x + 0.8f, -h, h), pal.plankOutline);
      // Nails near both ends.
      for (float x : {-w + r + 3, w - r - 3})
        canvas.FillCircle(box.At(x, 0), 1.6f, pal.plankOutline);
      break;
    }
    case PlankKind::Awning: {
      // A striped awning over the top half of a crate.
      float stripe = std::max(8.0f, h * 1.2f);
      int n = 0;
      for (float x = -w + r * 0.5f; x < w - r * 0.5f; x += stripe, ++n) {
        // The last stripe is cut at the awning's end. With w = 50, h = 10 and r = 8, stripes 12
        // wide start at -46 and the eighth runs from 38 to 46.
        float x1 = std::min(x + stripe, w - r * 0.5f);
        canvas.FillConvex(Band(box, x, x1, 0, h - 1), n % 2 == 0 ? pal.plankTop : pal.plankDetail);
      }
      canvas.FillConvex(Band(box, -w + 1, w - 1, -0.6f, 0.6f), pal.plankOutline);
      break;
    }
    case PlankKind::RoofTiles: {
      // With h = 10 the tiles are 11 apart with a radius of 4.95, so neighbours nearly touch. On a
      // thin roof the h * 0.6 limit keeps them small.
      float step = std::max(7.0f, h * 1.1f);
      for (float x = -w + step * 0.5f; x < w - 2; x += step)
        canvas.FillCircle(box.At(x, -h * 0.35f), std::min(step * 0.45f, h * 0.6f), pal.plankDetail);
      break;
    }
    case PlankKind::Charred: {
      // Glowing cracks.
      for (int i = 0; i < 3; ++i) {
        // As with the wood grain, the fraction spreads the cracks over the board from the seed.
        float u = std::fmod(seed * 0.53f + static_cast<float>(i) * 0.33f, 1.0f);
        float x = -w * 0.8f + u * w * 1.6f;
        canvas.StrokePolyline({box.At(x, h * 0.5f), box.At(x + 4, 0), box.At(x - 2, -h * 0.6f)},
                              1.6f, pal.plankDetail);
      }
      break;
    }
  }
  // One light from the top left: a highlight along the top edge.
  float hl = std::max(2.0f, std::min(4.0f, h * 0.35f));
  // The strip starts and ends one radius in from the sides so that it does not stick out of the
  // rounded corners. With h = 10 it is 3.5 high and lies between 5 and 8.5.
  canvas.FillConvex(Band(box, -w + r, w - r, h - 1.5f - hl, h - 1.5f),
                    Shade(pal.plankHighlight, 1.0f));
}

void PaintTargetMark(SdlCanvas& canvas, const ScreenBox& box, const StagePalette& pal, float time) {
  // Opacity swings between 0.2 and 0.7, about once every 2.1 seconds, so the mark never
  // disappears.
  float pulse = 0.45f + 0.25f * std::sin(time * 3.0f);
  Color c = pal.accent;
  c.a = pulse;
  // The bar floats clear of the outline: with half.y = 10 its middle is at 17.5 and it covers 16
  // to 19.
  float w = box.half.x * 0.85f, y = box.half.y + kPropOutline + 5;
  std::vector<Vec2> mark;
  for (Vec2 p : SdlCanvas::RoundedRectCorners({-w, y - 1.5f}, {w, y + 1.5f}, 1.5f, 2))
    mark.push_back(box.At(p.x, p.y));
  canvas.FillConvex(mark, c);
}

void PaintEdge(SdlCanvas& canvas, const ScreenBox& box, const StagePalette& pal) {
  float r = std::clamp(std::min(box.half.x, box.half.y), 1.5f, 6.0f);
  canvas.FillConvex(box.Rounded(r, 0, {0, -kShadowDrop * 0.6f}), kShadow);
  canvas.FillConvex(box.Rounded(r, 2.0f), pal.edgeOutline);
  FillRoundedShaded(canvas, box, r, Shade(pal.edge, 1.25f), pal.edge);
  float w = box.half.x, h = box.half.y;
  // A very thin edge has no room for the lit strip on its left side and goes without.
  if (w > 3 && h > 3)
    canvas.FillConvex(Band(box, -w + 1.5f, -w + 1.5f + std::min(3.0f, w * 0.4f), -h + r, h - r),
                      Shade(pal.edge, 1.5f));
}

void PaintCandy(SdlCanvas& canvas, Vec2 centre, float radius, int colour, float time) {
  static constexpr Color kBodies[] = {Hex(0xFF5FA8), Hex(0x4FB3FF), Hex(0xFFD23F)};
  // The remainder of a negative number is negative in C++, so 3 is added before the second one:
  // colour -1 gives -1, then 2, a valid index.
  Color body = kBodies[((colour % 3) + 3) % 3];
  Color outline = Shade(body, 0.55f);
  // The sweet rocks by up to half a radian each way. Adding colour shifts the phase, so sweets of
  // different colours do not move in step.
  float turn = std::sin(time * 1.6f + static_cast<float>(colour)) * 0.5f;
  Vec2 ax{std::cos(turn), std::sin(turn)}, ay{-ax.y, ax.x};
  canvas.FillCircle(centre + Vec2{0, -kShadowDrop}, radius, kShadow);
  // Two twisted wrapper ends, then the sweet.
  for (float side : {-1.0f, 1.0f}) {
    // The wrapper starts inside the sweet, at 0.7 of its radius, and the discs painted afterwards
    // hide the joint.
    Vec2 root = centre + ax * (side * radius * 0.7f);
    Vec2 tip = centre + ax * (side * radius * 1.9f);
    float spread = radius * 0.75f;
    canvas.FillConvex({root + ay * (radius * 0.3f + 2), tip + ay * (spread + 2.5f),
                       tip - ay * (spread + 2.5f), root - ay * (radius * 0.3f + 2)},
                      outline);
    canvas.FillConvex({root + ay * (radius * 0.25f), tip + ay * spread, tip - ay * spread,
                       root - ay * (radius * 0.25f)},
                      Shade(body, 1.2f));
  }
  canvas.FillCircle(centre, radius + kPropOutline, outline);
  canvas.FillCircle(centre, radius, body);
  canvas.FillCircle(centre + Vec2{-radius * 0.3f, radius * 0.3f}, radius * 0.35f,
                    Shade(body, 1.55f));
  // A sparkle, about once a second (slow enough never to flash).
  float s = std::fmod(time * 0.9f + static_cast<float>(colour) * 0.37f, 1.0f);
  // One cycle of s lasts about 1.1 seconds and the sparkle fills its first 0.35. Within that, k
  // grows from 0 to 0.6 of the radius and back, so it neither pops in nor out.
  if (s < 0.35f) {
    float k = std::sin(s / 0.35f * 3.1415927f) * radius * 0.6f;
    Vec2 at = centre + Vec2{radius * 0.8f, radius * 0.9f};
    canvas.FillConvex(
        {at + Vec2{0, k}, at + Vec2{k * 0.25f, 0}, at + Vec2{0, -k}, at + Vec2{-k * 0.25f, 0}},
        Color{1, 1, 1, 0.95f});
    canvas.FillConvex(
        {at + Vec2{k, 0}, at + Vec2{0, k * 0.25f}, at + Vec2{-k, 0}, at + Vec2{0, -k * 0.25f}},
        Color{1, 1, 1, 0.95f});
  }
}

namespace {

// An @ in a sign's text marks a line break. Measuring and drawing both go through here, so they
// agree on the lines.
std::string BoardText(const std::string& given) {
  std::string text = given;
  std::replace(text.begin(), text.end(), '@', '\n');
  return text;
}

Vec2 BoardPad(float pixels) {
  return {pixels * 0.6f, pixels * 0.45f};
}

}  // namespace

// Gives the size of the whole picture, not just the board. A text of 100 x 21 at 20 pixels makes a
// board of 124 x 39 and a picture of 131 x 74.
Vec2 SignBoardSize(FontCache& fonts, const std::string& text, float pixels) {
  Vec2 board = fonts.MeasureBlock(BoardText(text), pixels, 1.05f) + BoardPad(pixels) * 2;
  // Outline around, the posts and the shadow below.
  return board + Vec2{kPropOutline * 2 + 2, kPropOutline * 2 + 2 + pixels * 1.2f + kShadowDrop};
}

namespace {

// The board's middle in a picture of whole size centred on centre.
Vec2 BoardCentre(Vec2 centre, Vec2 whole, Vec2 text, float pixels) {
  // The posts and shadow take up the lower part, so the board sits above the picture's middle. In
  // a picture 74 high with text 21 high at 20 pixels, that is 37 - 3.5 - 10.5 - 9 = 14 up, leaving
  // 1 pixel above the outline.
  return {centre.x,
          centre.y + whole.y * 0.5f - kPropOutline - 1 - text.y * 0.5f - BoardPad(pixels).y};
}

}  // namespace

// The text argument is the measured size, as SignTextSize returns it for the same pixels. The sum
// for whole repeats the one in SignBoardSize; if only one is changed, board and text drift apart.
void PaintSignBoard(SdlCanvas& canvas, Vec2 centre, Vec2 text, float pixels) {
  Vec2 pad = BoardPad(pixels);
  Vec2 whole = text + pad * 2 +
               Vec2{kPropOutline * 2 + 2, kPropOutline * 2 + 2 + pixels * 1.2f + kShadowDrop};
  Vec2 board = BoardCentre(centre, whole, text, pixels);
  Vec2 min = board - text * 0.5f - pad, max = board + text * 0.5f + pad;
  // Two posts below the board.
  for (float x : {min.x + (max.x - min.x) * 0.2f, max.x - (max.x - min.x) * 0.2f}) {
    // The posts reach 2 pixels up behind the board, which is painted later and covers their ends.
    canvas.FillRect({x - 3.5f, min.y - pixels * 1.2f}, {x + 3.5f, min.y + 2}, Hex(0x5E3A1C));
    canvas.FillRect({x - 2, min.y - pixels * 1.2f}, {x + 2, min.y + 2}, Hex(0x8A5A30));
  }
  canvas.FillRoundedRect(min + Vec2{0, -kShadowDrop}, max + Vec2{0, -kShadowDrop}, 6, kShadow);
  canvas.FillRoundedRect(min - Vec2{kPropOutline, kPropOutline},
                         max + Vec2{kPropOutline, kPropOutline}, 8, Hex(0x7A4A22));
  canvas.FillRoundedRectGradient(min, max, 6, Hex(0xE6B27A), Hex(0xCC9155));
  canvas.FillRect({min.x + 6, max.y - 4}, {max.x - 6, max.y - 2}, Hex(0xF6D2A0));
}

void PaintSignText(SdlCanvas& canvas, FontCache& fonts, Vec2 centre, const std::string& given,
                   float pixels) {
  std::string text = BoardText(given);
  Vec2 size = fonts.MeasureBlock(text, pixels, 1.05f);
  // The board's place is worked out again from the same centre and pixels, so the lettering lands
  // in the middle of the board PaintSignBoard drew.
  Vec2 board = BoardCentre(centre, SignBoardSize(fonts, given, pixels), size, pixels);
  fonts.DrawOutlined(canvas, text, board, TextAnchor::MiddleCenter, pixels, Color{1, 1, 1, 1},
                     Hex(0x4A2A10), 1.5f, 1.05f);
}

Vec2 SignTextSize(FontCache& fonts, const std::string& text, float pixels) {
  return fonts.MeasureBlock(BoardText(text), pixels, 1.05f);
}

// The pad follows the box's tilt, but the flag and arrow are built from screen offsets and stay
// upright.
void PaintNextPad(SdlCanvas& canvas, const ScreenBox& box, float time) {
  Color green = Hex(0x3FCF6A), dark = Hex(0x1E7A3C);
  float r = CornerRadius(box);
  // A glowing pad: a halo that breathes, the pad, a lit strip on top.
  canvas.FillConvex(box.Rounded(r, 7 + 3 * std::sin(time * 3)), Color{0.55f, 1, 0.65f, 0.3f});
  canvas.FillConvex(box.Rounded(r, kPropOutline), dark);
  FillRoundedShaded(canvas, box, r, Shade(green, 1.3f), green);
  canvas.FillConvex(
      Band(box, -box.half.x + r, box.half.x - r, box.half.y * 0.2f, box.half.y - 1.5f),
      Shade(green, 1.6f));
  // Flag and arrow are sized from this, with a floor of 15 so that they stay readable over a thin
  // pad: half.y = 5 gives 15, half.y = 10 gives 24.
  const float unit = std::max(15.0f, box.half.y * 2.4f);
  // A goal flag on a pole at the far end, waving.
  Vec2 foot = box.At(box.half.x - r - 2, box.half.y);
  float pole = unit * 3.2f;
  canvas.FillRect(foot + Vec2{-2.5f, 0}, foot + Vec2{2.5f, pole + 2}, dark);
  canvas.FillRect(foot + Vec2{-1.2f, 0}, foot + Vec2{1.2f, pole}, Hex(0xF4F1EA));
  canvas.FillCircle(foot + Vec2{0, pole + 2}, 3, Hex(0xFFD23F));
  const int cols = 4, rows = 3;
  const float cell = unit * 0.45f;
  // The offset depends only on x and time, so two cells that share a column edge move together
  // there and no gap opens between them.
  auto wave = [&](float x) { return std::sin(time * 5 - x * 0.35f) * cell * 0.25f; };
  Vec2 flag = foot + Vec2{-1, pole - 1};
  for (int i = 0; i < cols; ++i) {
    // Columns run to the left, from the pole back over the pad.
    float x0 = -cell * static_cast<float>(i), x1 = x0 - cell;
    for (int j = 0; j < rows; ++j) {
      float y0 = -cell * static_cast<float>(j), y1 = y0 - cell;
      Color c = (i + j) % 2 == 0 ? Hex(0x26303A) : Hex(0xFFFFFF);
      canvas.AppendConvex({flag + Vec2{x0, y0 + wave(x0)}, flag + Vec2{x1, y0 + wave(x1)},
                           flag + Vec2{x1, y1 + wave(x1)}, flag + Vec2{x0, y1 + wave(x0)}},
                          c);
    }
  }
  // The twelve cells are appended first and flushed together, before the arrow is painted.
  canvas.Flush();
  // An arrow over the pad's middle, bobbing down towards it.
  float bob = std::abs(std::sin(time * 3.2f)) * unit * 0.5f;
  Vec2 tip = box.At(0, box.half.y) + Vec2{0, unit * 0.9f + bob};
  float aw = unit * 0.75f, ah = unit * 0.8f;
  std::vector<Vec2> arrow{tip,
                          tip + Vec2{aw, ah},
                          tip + Vec2{aw * 0.4f, ah},
                          tip + Vec2{aw * 0.4f, ah * 1.9f},
                          tip + Vec2{-aw * 0.4f, ah * 1.9f},
                          tip + Vec2{-aw * 0.4f, ah},
                          tip + Vec2{-aw, ah}};
  // The first point is repeated to close the rim. The white fill comes after it and covers the
  // inner half of the stroke.
  std::vector<Vec2> rim = arrow;
  rim.push_back(arrow.front());
  canvas.StrokePolyline(rim, 5, dark);
  canvas.FillPolygon(arrow, Hex(0xFFFFFF));
}

void PaintBubble(SdlCanvas& canvas, const ScreenBox& box, Vec2 towards) {
  if (box.half.x < 2 || box.half.y < 2) return;
  Color ink = Hex(0x33415C);
  Vec2 corner = box.At(-box.half.x * 0.55f, -box.half.y);
  Vec2 dir = Unit(towards - corner);
  // The tail goes 60 percent of the way to its target but at most 1.2 half heights: at distance
  // 100 with half.y = 30 it is 36 long instead of 60.
  float reach = std::min((towards - corner).Length() * 0.6f, box.half.y * 1.2f);
  Vec2 tip = corner + dir * reach;
  // The tail's base lies 2 pixels inside the bubble, so the white tail painted last breaks through
  // the ink outline and joins the body without a line between them.
  Vec2 a = box.At(-box.half.x * 0.7f, -box.half.y + 2),
       b = box.At(-box.half.x * 0.3f, -box.half.y + 2);
  canvas.FillConvex(box.Rounded(10, 0, {0, -kShadowDrop}), kShadow);
  canvas.FillConvex({a + Vec2{-2.5f, 0}, b + Vec2{2.5f, 0}, tip + dir * 3}, ink);
  canvas.FillConvex(box.Rounded(10, kPropOutline), ink);
  canvas.FillConvex(box.Rounded(10), Color{1, 1, 1, 1});
  canvas.FillConvex({a, b, tip}, Color{1, 1, 1, 1});
}

void PaintDeathLine(SdlCanvas& canvas, const ScreenBox& box, const StagePalette& pal, float time) {
  // Only the box's top edge matters; the liquid covers the full width of the canvas.
  float top = box.centre.y + box.half.y;
  float w = static_cast<float>(canvas.width());
  // The waves rise at most 6 pixels above top, so from 20 below the screen nothing can show.
  if (top < -20) return;
  bool lava = pal.death == DeathKind::Lava;
  float amp = lava ? 3.0f : 4.0f, speed = lava ? 1.2f : 2.2f;
  const int columns = 36;
  // Two sine waves of different length travel in opposite directions, which hides the repetition.
  // Together they stay within 6 pixels for water and 4.5 for lava.
  auto surface = [&](float x, float phase) {
    return top + amp * std::sin(x * 0.045f + time * speed + phase) +
           amp * 0.5f * std::sin(x * 0.11f - time * speed * 1.3f);
  };
  // Flat bands (shaded triangles are slow in software): the lit top, then the deep.
  float bottom = std::min(0.0f, top - 200);
  for (int i = 0; i < columns; ++i) {
    float x0 = w * static_cast<float>(i) / columns, x1 = w * static_cast<float>(i + 1) / columns;
    // Neighbouring strips evaluate the surface at the same x where they meet, so their edges join.
    float y0 = surface(x0, 0), y1 = surface(x1, 0);
    canvas.AppendConvex({{x0, y0 - 14}, {x1, y1 - 14}, {x1, y1}, {x0, y0}}, pal.deathTop);
  }
  canvas.Flush();
  canvas.FillRect({0, bottom}, {w, top - 12}, pal.deathBody);
  // The crest: foam on water, a bright rim on lava.
  std::vector<Vec2> crest;
  for (int i = 0; i <= columns; ++i) {
    float x = w * static_cast<float>(i) / columns;
    crest.push_back({x, surface(x, 0) - 1});
  }
  // Under 3 px wide: no round joints to fill, which keeps the crest cheap.
  canvas.StrokePolyline(crest, 2.9f, lava ? Hex(0xFFE08A) : Hex(0xF4FBFF));
  // A second, darker wave a little lower.
  std::vector<Vec2> under;
  for (int i = 0; i <= columns; ++i) {
    float x = w * static_cast<float>(i) / columns;
    // The other phase keeps this wave from running parallel to the crest above it.
    under.push_back({x, surface(x, 2.1f) - 16});
  }
  canvas.StrokePolyline(under, 2.5f, Shade(pal.deathTop, lava ? 1.3f : 1.25f));
  if (lava)
    for (int i = 0; i < 5; ++i) {
      // Each bubble climbs from 30 to 2 pixels below top in two seconds while it shrinks from
      // radius 4 to 1 and fades out. The 0.23 steps stagger them.
      float phase = std::fmod(time * 0.5f + static_cast<float>(i) * 0.23f, 1.0f);
      // The places are fixed shares of the width: 0.1, 0.417, 0.734, 0.051 and 0.368.
      float x = w * std::fmod(static_cast<float>(i) * 0.317f + 0.1f, 1.0f);
      canvas.FillCircle({x, top - 30 + phase * 28}, 3 * (1 - phase) + 1, Hex(0xFFD070, 1 - phase));
    }
}

void PaintOutlinedPolygon(SdlCanvas& canvas, const std::vector<Vec2>& polygon, Color color) {
  if (polygon.size() < 3) return;
  Vec2 c;
  for (Vec2 p : polygon) c = c + p;
  // The mean of the corners serves as the middle from which the outline is pushed outwards.
  c = c * (1.0f / static_cast<float>(polygon.size()));
  std::vector<Vec2> grown;
  // Each corner moves 2.5 pixels away from the middle, so the outline's width along the sides
  // depends on the shape.
  for (Vec2 p : polygon) grown.push_back(p + Unit(p - c) * kPropOutline);
  Color outline = Shade(color, 0.6f);
  outline.a = color.a;
  canvas.FillPolygon(grown, outline);
  canvas.FillPolygon(polygon, color);
}

void PaintOutlinedDisc(SdlCanvas& canvas, Vec2 centre, float radius, Color color) {
  Color outline = Shade(color, 0.6f);
  outline.a = color.a;
  canvas.FillCircle(centre, radius + kPropOutline, outline);
  canvas.FillCircle(centre, radius, color);
  Color light = Shade(color, 1.35f);
  // The light spot lies up and to the left, as on the candy.
  canvas.FillCircle(centre + Vec2{-radius * 0.3f, radius * 0.3f}, radius * 0.35f, light);
}

void PaintRing(SdlCanvas& canvas, Vec2 centre, float radius, float thickness, float time) {
  float pulse = 0.5f + 0.5f * std::sin(time * 4.0f);
  const int n = 40;
  std::vector<Vec2> circle;
  // Point n repeats point 0, which closes the circle for the open polyline.
  for (int i = 0; i <= n; ++i) {
    float a = 6.2831853f * static_cast<float>(i) / n;
    circle.push_back(centre + Vec2{std::cos(a), std::sin(a)} * radius);
  }
  // The halo breathes between 6 and 10 pixels wider than the ring, with opacity from 0.18 to 0.3.
  canvas.StrokePolyline(circle, thickness + 6 + 4 * pulse, Color{1, 1, 1, 0.18f + 0.12f * pulse});
  // Being 3 wider than the white stroke that follows, this leaves a dark rim of 1.5 on each side.
  canvas.StrokePolyline(circle, thickness + 3, Hex(0x5A6A80));
  canvas.StrokePolyline(circle, thickness, Color{1, 1, 1, 1});
}

void PaintPortal(SdlCanvas& canvas, Vec2 centre, float radius, Color color, float time) {
  // The caller's alpha is dropped, so the portal's body is opaque.
  color.a = 1;
  canvas.FillCircle(centre, radius + 5, Color{color.r, color.g, color.b, 0.25f});
  canvas.FillCircle(centre, radius + kPropOutline, Shade(color, 0.55f));
  canvas.FillCircle(centre, radius, color);
  // Three arms turning inwards.
  for (int arm = 0; arm < 3; ++arm) {
    std::vector<Vec2> spiral;
    for (int i = 0; i <= 12; ++i) {
      float u = static_cast<float>(i) / 12;
      // Arms are a third of a turn apart, and u winds each by 2.6 radians from rim to core. Time
      // adds the same angle to every point, so the spiral turns as a whole, once in about 2.5
      // seconds.
      float a = time * 2.5f + static_cast<float>(arm) * 2.0943951f + u * 2.6f;
      spiral.push_back(centre + Vec2{std::cos(a), std::sin(a)} * (radius * (0.95f - 0.6f * u)));
    }
    canvas.StrokePolyline(spiral, std::max(2.0f, radius * 0.14f), Shade(color, 1.45f));
  }
  // The arms end at 0.35 of the radius, so this dark core at 0.38 hides their inner ends.
  canvas.FillCircle(centre, radius * 0.38f, Hex(0x120E24));
}

void PaintField(SdlCanvas& canvas, const ScreenBox& box, Color color, float time) {
  Color fill = color;
  // The floor keeps a nearly transparent field visible: an alpha of 0.05 is raised to 0.12, while
  // 0.4 stays.
  fill.a = std::max(0.12f, color.a);
  canvas.FillConvex(box.Rounded(8), fill);
  Color line{color.r, color.g, color.b, 0.55f};
  std::vector<Vec2> border = box.Rounded(8);
  border.push_back(border.front());
  canvas.StrokePolyline(border, 2, line);
  // A ripple that grows from the middle every two seconds, and a clock hand.
  float r = std::min(box.half.x, box.half.y);
  // As phase goes from 0 to 1 the ring grows from 0.2 to 0.9 of r and its opacity falls to zero,
  // so the jump back to the start follows an invisible ring.
  float phase = std::fmod(time * 0.5f, 1.0f);
  std::vector<Vec2> ring;
  for (int i = 0; i <= 32; ++i) {
    float a = 6.2831853f * static_cast<float>(i) / 32;
    ring.push_back(box.centre + Vec2{std::cos(a), std::sin(a)} * (r * (0.2f + 0.7f * phase)));
  }
  canvas.StrokePolyline(ring, 2, Color{1, 1, 1, 0.45f * (1 - phase)});
  float a = -time * 1.5f;
  // Using sine for x and cosine for y measures the angle from straight up, where the hand points
  // at time 0. A full turn takes about 4.2 seconds.
  canvas.StrokePolyline({box.centre, box.centre + Vec2{std::sin(a), std::cos(a)} * (r * 0.45f)}, 3,
                        Color{1, 1, 1, 0.5f});
  canvas.FillCircle(box.centre, 3, Color{1, 1, 1, 0.6f});
}

void PaintRail(SdlCanvas& canvas, const ScreenBox& box) {
  // Taking the smaller half size as the radius rounds the rail's ends completely.
  float r = std::min(box.half.x, box.half.y);
  canvas.FillConvex(box.Rounded(r, 1.5f), Hex(0x2A2A34));
  canvas.FillConvex(box.Rounded(r), Hex(0x55586A));
  // The stops sit at the ends of the box's x axis and are 3 pixels larger than the rail's radius,
  // so they stand out from it.
  for (float x : {-box.half.x, box.half.x}) canvas.FillCircle(box.At(x, 0), r + 3, Hex(0x2A2A34));
}
