/*
 * Paints made-up advertisements, either as a full-screen card with a picture, texts, stars and a
 * progress bar, or as a banner strip. CampaignOf picks the campaign for a network name, and
 * PaintAdCard or PaintAdBanner draws it with the shared shape helpers. The y axis points up, so
 * min is the lower left corner and subtracting from y moves down. Shapes are laid over one another
 * without any depth, so the order of the drawing calls decides what is visible.
 */
#include "app/window/ad_card_painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "app/window/dp.h"
#include "app/window/half_turn.h"
#include "app/window/stage_palette.h"
#include "app/window/star_shape.h"
#include "engine/render_sdl/font_cache.h"
#include "engine/render_sdl/sdl_canvas.h"

namespace {

constexpr Color kCard = Hex(0xFFF8EE), kCardOutline = Hex(0xC9B9A4), kCardShadow{0, 0, 0, 0.2f};
constexpr Color kStar = Hex(0xFFC233), kStarOutline = Hex(0xB9811A), kTrack = Hex(0xE6DACB);

constexpr AdCampaign kCampaigns[] = {
    {"Kelp Cola", "Fizz from the deep", Hex(0x2FB7A3), Hex(0x13585E), Hex(0xFF6B4A), Hex(0x0E3B40)},
    {"Gull Air", "Fly the harbour skies", Hex(0x5AA8F0), Hex(0x27468F), Hex(0xFFB02E),
     Hex(0x1B2C5C)},
    {"Harbour Bank", "Your savings, safe ashore", Hex(0x4E63C9), Hex(0x241F5E), Hex(0xF4C542),
     Hex(0x1E1A4A)},
    {"Reef Runners", "The endless swim game", Hex(0xFF8C7A), Hex(0x7B2F8F), Hex(0x3DE0C8),
     Hex(0x4A1752)},
};

// A rounded panel with the game's soft shadow and outline.
void Panel(SdlCanvas& canvas, Vec2 min, Vec2 max, float radius, Color fill, Color outline,
           float line) {
  canvas.FillRoundedRect(min - Vec2{0, 4}, max - Vec2{0, 4}, radius, kCardShadow);
  // The outline is a larger panel under the fill. Its radius grows by the same line width, which
  // keeps the border equally thick around the corners.
  canvas.FillRoundedRect(min - Vec2{line, line}, max + Vec2{line, line}, radius + line, outline);
  canvas.FillRoundedRect(min, max, radius, fill);
}

// The rating row: four and a half stars.
void Stars(SdlCanvas& canvas, Vec2 centre, float r) {
  for (int i = 0; i < 5; ++i) {
    // The index is centred on the middle star, so the row runs from -4.8r to 4.8r around centre in
    // steps of 2.4r.
    Vec2 c = centre + Vec2{(static_cast<float>(i) - 2) * r * 2.4f, 0};
    canvas.FillPolygon(StarShape(c, r + 2), kStarOutline);
    canvas.FillPolygon(StarShape(c, r), i < 4 ? kStar : kTrack);
  }
  // The last star's left half is lit.
  Vec2 c = centre + Vec2{2 * r * 2.4f, 0};
  // Points right of the star's centre are pulled onto its vertical middle line, which folds the
  // right half flat and leaves only the left half with any area.
  std::vector<Vec2> half;
  for (Vec2 p : StarShape(c, r)) half.push_back({std::min(p.x, c.x), p.y});
  canvas.FillPolygon(half, kStar);
}

// A wave band across [minX, maxX] whose top rolls around y.
std::vector<Vec2> WaveBand(float minX, float maxX, float y, float bottom, float height,
                           float phase) {
  // The outline starts with the two bottom corners, right then left, and goes on along the top
  // from left to right, so it closes without crossing itself. The top's 24 steps of 0.7 radians
  // make about 2.7 waves.
  std::vector<Vec2> points{{maxX, bottom}, {minX, bottom}};
  for (int i = 0; i <= 24; ++i) {
    float x = minX + (maxX - minX) * static_cast<float>(i) / 24;
    points.push_back({x, y + height * std::sin(phase + static_cast<float>(i) * 0.7f)});
  }
  return points;
}

// The campaign's fish: an outlined orange body, a tail and an eye with its
// glint, len long from tail to nose, centred on at.
void Fish(SdlCanvas& canvas, Vec2 at, float len, float line) {
  const Color body = Hex(0xFF8A3D), belly = Hex(0xFFD2A6), outline = Hex(0xB8451A);
  // From here on len is half the fish's length. For a len of 100 it becomes 50, the body's centre
  // sits 12.5 right of at, the nose at +52.5 and the tail's end at -50, so the whole fish is
  // roughly centred on at.
  len *= 0.5f;
  Vec2 fish = at + Vec2{len * 0.25f, 0};
  std::vector<Vec2> tail{fish + Vec2{-len * 0.7f, 0}, fish + Vec2{-len * 1.25f, len * 0.42f},
                         fish + Vec2{-len * 1.25f, -len * 0.42f}};
  std::vector<Vec2> tailOutline{tail[0] + Vec2{line, 0}, tail[1] + Vec2{-line, line},
                                tail[2] + Vec2{-line, -line}};
  // The tail is drawn before the body because its tip, at -0.7 len, lies inside the body, whose
  // edge is at -0.8 len; the body then covers the joint.
  canvas.FillConvex(tailOutline, outline);
  canvas.FillConvex(tail, body);
  std::vector<Vec2> shape, inner, under;
  for (int i = 0; i < 32; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / 32;
    Vec2 d{std::cos(a) * len * 0.8f, std::sin(a) * len * 0.45f};
    shape.push_back(fish + d + Vec2{std::cos(a) * line, std::sin(a) * line});
    inner.push_back(fish + d);
    // Takes the lower half of the body's outline, flattens it and moves it down a little. Its
    // lowest point is 0.45 * 0.75 + 0.05 = 0.3875 len below the centre, still inside the body's
    // 0.45.
    if (std::sin(a) < 0) under.push_back(fish + Vec2{d.x * 0.9f, d.y * 0.75f - len * 0.05f});
  }
  canvas.FillConvex(shape, outline);
  canvas.FillConvex(inner, body);
  if (under.size() > 2) canvas.FillConvex(under, belly);
  Vec2 eye = fish + Vec2{len * 0.42f, len * 0.1f};
  canvas.FillCircle(eye, len * 0.13f, Color{1, 1, 1, 1});
  canvas.FillCircle(eye + Vec2{len * 0.03f, 0}, len * 0.07f, Hex(0x2A1E18));
  canvas.FillCircle(eye + Vec2{len * 0.05f, len * 0.04f}, len * 0.025f, Color{1, 1, 1, 1});
}

// The campaign's picture: its sky, a sun, the sea and a fish leaping over it.
void Picture(SdlCanvas& canvas, const AdCampaign& c, Vec2 min, Vec2 max, float s) {
  Vec2 size = max - min;
  canvas.FillRoundedRectGradient(min, max, 10 * s, c.sky, c.skyBottom);
  Vec2 sun = min + Vec2{size.x * 0.72f, size.y * 0.66f};
  canvas.FillCircle(sun, size.y * 0.22f, Color{1, 1, 1, 0.18f});
  canvas.FillCircle(sun, size.y * 0.15f, Hex(0xFFE9A8));
  // Equal to the picture's corner radius, so the square ends of the wave bands do not stick out
  // past the rounded corners.
  float inset = 10 * s;
  canvas.FillPolygon(
      WaveBand(min.x + inset, max.x - inset, min.y + size.y * 0.36f, min.y + inset, 5 * s, 0.4f),
      Color::Lerp(c.skyBottom, Color{1, 1, 1, 1}, 0.25f));
  // The nearer wave is lower and darker and has to come second, to cover the foot of the paler one
  // behind it.
  canvas.FillPolygon(
      WaveBand(min.x + inset, max.x - inset, min.y + size.y * 0.24f, min.y + inset, 6 * s, 2.1f),
      c.skyBottom);
  canvas.FillRoundedRect(min + Vec2{inset, inset}, Vec2{max.x - inset, min.y + inset + 8 * s},
                         4 * s, c.skyBottom);
  Vec2 fish = min + Vec2{size.x * 0.34f, size.y * 0.52f};
  float len = size.x * 0.16f;
  // Undoes what Fish does to its arguments: the doubled length is halved there and the quarter
  // shift is added back, so the body's centre lands exactly on fish with len as the half length.
  Fish(canvas, fish - Vec2{len * 0.25f, 0}, len * 2, 2.5f * s);
  // A splash where it left the water.
  for (int i = 0; i < 4; ++i) {
    // The drops fan out over an arc, at 27, 66.6, 106.2 and 145.8 degrees, while their radii
    // shrink from 3.5 to 2 times s.
    float a = kPi * (0.15f + 0.22f * static_cast<float>(i));
    Vec2 drop = fish + Vec2{-len * 1.4f + std::cos(a) * len * 0.5f,
                            -size.y * 0.2f + std::sin(a) * len * 0.35f};
    canvas.FillCircle(drop, (3.5f - 0.5f * static_cast<float>(i)) * s, Color{1, 1, 1, 0.85f});
  }
}

}  // namespace

const AdCampaign& CampaignOf(const std::string& networkName) {
  // A plain sum of the letters: the profiles' usual networks each get a
  // campaign of their own.
  unsigned sum = 0;
  // Reading the letters as unsigned char keeps bytes above 0x7F from counting as negative. "AB"
  // gives 65 + 66 = 131, and 131 % 4 = 3 picks the last campaign; an empty name picks the first.
  // Adding or reordering campaigns changes which network gets which.
  for (unsigned char ch : networkName) sum += ch;
  return kCampaigns[sum % std::size(kCampaigns)];
}

void PaintAdCard(SdlCanvas& canvas, FontCache& fonts, const AdCampaign& c, float progress) {
  const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
  const float s = Dp(canvas.width());
  canvas.FillGradient(Color::Lerp(c.sky, c.skyBottom, 0.35f), c.skyBottom);
  // Soft bubbles behind the card: background, so no outline.
  for (int i = 0; i < 7; ++i) {
    // The positions depend on i alone, so the bubbles stay put from one repaint to the next. fmod
    // wraps them into the canvas: for i = 3, 0.13 + 1.11 = 1.24 becomes 0.24 of the width.
    float fx = std::fmod(0.13f + 0.37f * static_cast<float>(i), 1.0f);
    float fy = std::fmod(0.08f + 0.29f * static_cast<float>(i), 1.0f);
    canvas.FillCircle({w * fx, h * fy}, (18 + 9 * static_cast<float>(i % 3)) * s,
                      Color{1, 1, 1, 0.07f});
  }
  const float margin = 26 * s;
  // The card's height follows the canvas while its margins and texts follow s, so the two can grow
  // at different rates on differently shaped screens.
  Vec2 cardMin{margin, h * 0.2f}, cardMax{w - margin, h * 0.8f};
  Panel(canvas, cardMin, cardMax, 16 * s, kCard, kCardOutline, 2.5f);
  const float pad = 12 * s;
  // The picture keeps the card's lower part for its texts on any screen shape.
  const float picHeight =
      std::min((cardMax.x - cardMin.x - 2 * pad) * 0.78f, (cardMax.y - cardMin.y) * 0.55f);
  // The picture hangs from the card's top edge. With an inner width of 300 and a card 400 high its
  // height is min(234, 220) = 220, so the height limit decides and the texts keep the rest.
  Vec2 picMin{cardMin.x + pad, cardMax.y - pad - picHeight};
  Vec2 picMax{cardMax.x - pad, cardMax.y - pad};
  Picture(canvas, c, picMin, picMax, s);
  // The AD tag in the picture's corner.
  Vec2 tagMin = Vec2{picMin.x + 8 * s, picMax.y - 30 * s}, tagMax = tagMin + Vec2{34 * s, 22 * s};
  canvas.FillRoundedRect(tagMin, tagMax, 5 * s, Hex(0xFFE066));
  fonts.DrawBlock(canvas, "AD", (tagMin + tagMax) * 0.5f, TextAnchor::MiddleCenter, 15 * s,
                  Hex(0x3A2A10));
  const float cx = w * 0.5f;
  // The name, tagline and stars are placed downwards from the picture's lower edge, so they follow
  // it when its height changes.
  float below = picMin.y;
  fonts.DrawBlock(canvas, c.name, {cx, below - 34 * s}, TextAnchor::MiddleCenter, 30 * s, c.ink);
  fonts.DrawBlock(canvas, c.tagline, {cx, below - 66 * s}, TextAnchor::MiddleCenter, 17 * s,
                  Color::Lerp(c.ink, kCard, 0.3f));
  Stars(canvas, {cx, below - 96 * s}, 8 * s);
  // How far the ad has run, along the card's foot.
  Vec2 barMin{cardMin.x + pad * 1.5f, cardMin.y + pad * 1.2f};
  Vec2 barMax{cardMax.x - pad * 1.5f, barMin.y + 6 * s};
  canvas.FillRoundedRect(barMin, barMax, 3 * s, kTrack);
  // Progress outside 0 to 1 is limited here, so the filled part cannot run past its track. At 0
  // the fill is left out altogether.
  float done = std::clamp(progress, 0.0f, 1.0f);
  if (done > 0)
    canvas.FillRoundedRect(barMin, {barMin.x + (barMax.x - barMin.x) * done, barMax.y}, 3 * s,
                           c.accent);
}

void PaintAdBanner(SdlCanvas& canvas, FontCache& fonts, const AdCampaign* c, Vec2 min, Vec2 max) {
  // Sizes are laid out for a banner 50 high and scale with its height alone: at a height of 100
  // they double, whatever the width.
  const float h = max.y - min.y, s = h / 50;
  // Without a campaign a neutral placeholder is painted, so c may be null here and is not touched
  // before this check.
  if (!c) {
    canvas.FillRect(min, max, kCardOutline);
    // Starting 2 higher leaves a thin strip of the colour below showing as a line along the
    // banner's lower edge.
    canvas.FillRect(min + Vec2{0, 2}, max, kCard);
    fonts.DrawBlock(canvas, "Advertisement", (min + max) * 0.5f, TextAnchor::MiddleCenter, 14 * s,
                    Color::Lerp(kCardOutline, Hex(0x2A1E18), 0.4f));
    return;
  }
  canvas.FillRect(min, max, c->skyBottom);
  canvas.FillRect(min + Vec2{0, 2}, max, Color::Lerp(c->sky, c->skyBottom, 0.25f));
  // The icon: the campaign's sky with its fish, on a card.
  const float pad = 6 * s;
  // The icon is a square as high as the banner less its padding: for a height of 50 it spans 6 to
  // 44 from the left edge, and the texts begin at 54.
  Vec2 iconMin{min.x + pad, min.y + pad}, iconMax{min.x + h - pad, max.y - pad};
  canvas.FillRoundedRect(iconMin - Vec2{2, 2}, iconMax + Vec2{2, 2}, 8 * s, kCard);
  canvas.FillRoundedRectGradient(iconMin, iconMax, 6 * s, c->sky, c->skyBottom);
  Fish(canvas, (iconMin + iconMax) * 0.5f, (iconMax.x - iconMin.x) * 0.8f, 1.5f);
  const Color white{1, 1, 1, 1}, ink = c->ink;
  const float textX = iconMax.x + 10 * s;
  fonts.DrawOutlined(canvas, c->name, {textX, min.y + h * 0.64f}, TextAnchor::MiddleLeft, 17 * s,
                     white, ink, 2);
  fonts.DrawBlock(canvas, c->tagline, {textX, min.y + h * 0.28f}, TextAnchor::MiddleLeft, 12 * s,
                  Color{1, 1, 1, 0.9f});
  // The AD tag in the right corner.
  Vec2 tagMax{max.x - 6 * s, max.y - 6 * s}, tagMin = tagMax - Vec2{24 * s, 15 * s};
  canvas.FillRoundedRect(tagMin, tagMax, 4 * s, Hex(0xFFE066));
  fonts.DrawBlock(canvas, "AD", (tagMin + tagMax) * 0.5f, TextAnchor::MiddleCenter, 11 * s,
                  Hex(0x3A2A10));
}
