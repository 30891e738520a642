/*
 * Paints a layered backdrop that shifts with the camera, keeping each layer in a texture so that a
 * frame costs only a few copies. Paint compares the canvas size and the look with those of the
 * last Rebuild and repaints the textures only when they differ. It then draws back to front: the
 * gradient with its tiles and window, the far strip, and the clouds. The Draw helpers work in the
 * pixels of their own texture, and scroll matters only when the finished layers are placed.
 */
#include "engine/render_sdl/sky_painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render_sdl/sdl_canvas.h"
#include "engine/render_sdl/sprite_cache.h"

namespace {

constexpr float kTau = 6.2831853f;

constexpr Color Rgb(unsigned rgb) {
  // Splits a 0xRRGGBB value, so 0xFF8000 gives 1, about 0.5 and 0, with full alpha.
  return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
          static_cast<float>((rgb >> 8) & 0xff) / 255.0f, static_cast<float>(rgb & 0xff) / 255.0f,
          1};
}
// Where the puffs sit, as fractions of the output (x, y up), and their sizes.
constexpr struct {
  Vec2 at;
  float size;
} kPuffs[] = {{{0.2f, 0.86f}, 1.0f}, {{0.75f, 0.72f}, 0.8f}, {{0.45f, 0.55f}, 0.65f}};
// How far each layer moves for a pixel of camera motion.
constexpr Vec2 kFarSpeed{0.08f, 0.04f};
constexpr Vec2 kNearSpeed{0.2f, 0.1f};

// A periodic height profile over [0, w): whole waves only, so copies tile.
float Ridge(float x, float w, int seed) {
  float u = x / w * kTau;
  // The three waves add up to at most 0.42, so the result stays between 0.13 and 0.97 and a ridge
  // fits its texture. The seed only shifts the waves sideways, which keeps both ends level.
  return 0.55f + 0.22f * std::sin(u * 2 + seed) + 0.14f * std::sin(u * 5 + seed * 2.3f) +
         0.06f * std::sin(u * 11 + seed * 0.7f);
}

void DrawHills(SdlCanvas& c, int w, int h, Color color) {
  const int columns = 96;
  float fw = static_cast<float>(w), fh = static_cast<float>(h);
  for (int layer = 0; layer < 2; ++layer) {
    // The first layer is paler and taller and is drawn first, so the lower one in front leaves its
    // tops visible.
    Color k = layer == 0 ? Color::Lerp(color, Color{1, 1, 1, color.a}, 0.35f) : color;
    float scale = layer == 0 ? 1.0f : 0.7f;
    for (int i = 0; i < columns; ++i) {
      // A column's right edge is computed just like the next one's left edge, so no cracks open
      // between them.
      float x0 = fw * static_cast<float>(i) / columns,
            x1 = fw * static_cast<float>(i + 1) / columns;
      float y0 = fh * scale * Ridge(x0, fw, 3 + layer * 5),
            y1 = fh * scale * Ridge(x1, fw, 3 + layer * 5);
      c.AppendConvex({{x0, 0}, {x1, 0}, {x1, y1}, {x0, y0}}, k);
    }
    c.Flush();
  }
}

void DrawSkyline(SdlCanvas& c, int w, int h, Color color) {
  float fw = static_cast<float>(w), fh = static_cast<float>(h);
  Color back = Color::Lerp(color, Color{1, 1, 1, color.a}, 0.3f);
  // Two rows of blocks: the back row lighter and taller.
  for (int row = 0; row < 2; ++row) {
    float x = 0;
    int n = 0;
    while (x < fw) {
      // The remainders vary the blocks without random numbers, so a rebuild gives the same
      // skyline. Block 1 of the back row has 37 mod 5 = 2, which makes it 0.09 of the width.
      float bw = fw * (0.07f + 0.05f * std::fmod(static_cast<float>(n * 37 + row * 11), 5.0f) / 5);
      // The last block is cut at the right edge, so the next copy of the strip starts right where
      // this one ends.
      if (x + bw > fw) bw = fw - x;
      float bh = fh * (row == 0 ? 0.55f : 0.35f) *
                 (0.6f + 0.4f * std::fmod(static_cast<float>(n * 53 + row * 7), 7.0f) / 7);
      c.AppendConvex({{x, 0}, {x + bw, 0}, {x + bw, bh}, {x, bh}}, row == 0 ? back : color);
      // A chimney on every third block of the front row.
      if (row == 1 && n % 3 == 0)
        c.AppendConvex({{x + bw * 0.6f, bh},
                        {x + bw * 0.8f, bh},
                        {x + bw * 0.8f, bh + fh * 0.08f},
                        {x + bw * 0.6f, bh + fh * 0.08f}},
                       color);
      x += bw;
      ++n;
    }
    c.Flush();
  }
}

void DrawWaves(SdlCanvas& c, int w, int h, Color color) {
  float fw = static_cast<float>(w), fh = static_cast<float>(h);
  const int columns = 96;
  for (int i = 0; i < columns; ++i) {
    float x0 = fw * static_cast<float>(i) / columns, x1 = fw * static_cast<float>(i + 1) / columns;
    // Six whole waves across the width, so the copies join without a step; the crest line stays
    // between 0.30 and 0.40 of the height.
    auto y = [&](float x) { return fh * (0.35f + 0.05f * std::sin(x / fw * kTau * 6)); };
    c.AppendConvex({{x0, 0}, {x1, 0}, {x1, y(x1)}, {x0, y(x0)}}, color);
  }
  c.Flush();
}

// Draws one cloud from overlapping discs; unit is its scale in pixels, and w the width of its
// texture.
void DrawPuff(SdlCanvas& c, float unit, float w, Color white) {
  Vec2 mid{w * 0.5f, unit * 1.08f};
  // Painted opaque, made see-through as a whole afterwards (overlaps would show).
  white.a = 1;
  const Color under = Color::Lerp(white, Color{0.72f, 0.78f, 0.88f, 1}, 0.35f);
  // Round lobes all around, the bottom ones over a soft shade a little lower.
  constexpr struct {
    float x, y, r;
  } kBottom[] = {
      {-1.25f, -0.5f, 0.42f}, {-0.45f, -0.55f, 0.5f}, {0.4f, -0.55f, 0.5f}, {1.2f, -0.48f, 0.44f}};
  for (const auto& l : kBottom)
    c.AppendCircle(mid + Vec2{l.x, l.y - 0.06f} * unit, l.r * unit, under);
  c.AppendCircle(mid, unit * 0.9f, white);
  c.AppendCircle(mid + Vec2{unit, -unit * 0.2f}, unit * 0.7f, white);
  c.AppendCircle(mid + Vec2{-unit, -unit * 0.3f}, unit * 0.6f, white);
  for (const auto& l : kBottom) c.AppendCircle(mid + Vec2{l.x, l.y} * unit, l.r * unit, white);
  c.Flush();
}

void DrawTiles(SdlCanvas& c, int w, int h, Color color) {
  // Nine square tiles span the width. At 900 pixels each is 100 wide with a gap of 6 on every
  // side, so neighbours are 12 apart.
  float tile = static_cast<float>(w) / 9.0f, gap = std::max(2.0f, tile * 0.06f);
  for (float y = 0; y < static_cast<float>(h); y += tile)
    for (float x = 0; x < static_cast<float>(w); x += tile)
      c.AppendConvex(SdlCanvas::RoundedRectCorners(
                         {x + gap, y + gap}, {x + tile - gap, y + tile - gap}, tile * 0.08f, 2),
                     color);
  c.Flush();
}

// Paints from back to front, each part over the one before, so the order of the calls decides what
// shows.
void DrawWindow(SdlCanvas& c, int w, int h) {
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  const Vec2 min{fw * 0.56f, fh * 0.56f}, max{fw * 0.9f, fh * 0.78f};
  const float bar = fw * 0.018f;
  const Color frame = Rgb(0xE3C49C), frameShade = Rgb(0xCFAE84);
  // The sill, the frame, and the view: sky, a far hill, a cloud.
  c.FillRoundedRect(min + Vec2{-bar * 1.6f, -bar * 1.2f},
                    Vec2{max.x + bar * 1.6f, min.y + bar * 0.4f}, bar * 0.5f, frameShade);
  // Larger than the view by one bar on each side; the view painted next leaves that border as the
  // frame.
  c.FillRoundedRect(min - Vec2{bar, bar}, max + Vec2{bar, bar}, bar, frame);
  // The first two colours belong to the bottom corners, so the sky is palest low down.
  c.FillConvexShaded({min, {max.x, min.y}, max, {min.x, max.y}},
                     {Rgb(0xE9F5FA), Rgb(0xE9F5FA), Rgb(0xB9DDF2), Rgb(0xB9DDF2)});
  std::vector<Vec2> hill{{min.x, min.y}, {max.x, min.y}};
  // Runs from right to left because the bottom edge was given from left to right, which keeps the
  // corners in order around the outline.
  for (int i = 12; i >= 0; --i) {
    float u = static_cast<float>(i) / 12;
    hill.push_back({min.x + (max.x - min.x) * u,
                    min.y + (max.y - min.y) * (0.22f + 0.1f * std::sin(u * 5.5f + 0.6f))});
  }
  c.FillPolygon(hill, Rgb(0xCBE5C6));
  const Vec2 cloud{min.x + (max.x - min.x) * 0.32f, min.y + (max.y - min.y) * 0.7f};
  const float puff = (max.y - min.y) * 0.09f;
  // The disc in the middle has full size, the two beside it three quarters.
  for (Vec2 d : {Vec2{0, 0}, Vec2{1.1f, -0.3f}, Vec2{-1.1f, -0.35f}})
    c.AppendCircle(cloud + d * puff, puff * (d.x == 0 ? 1.0f : 0.75f), Rgb(0xFFFFFF));
  c.Flush();
  // The cross of the panes.
  const float midX = (min.x + max.x) * 0.5f, midY = (min.y + max.y) * 0.5f;
  c.FillRect({midX - bar * 0.4f, min.y}, {midX + bar * 0.4f, max.y}, frame);
  c.FillRect({min.x, midY - bar * 0.4f}, {max.x, midY + bar * 0.4f}, frame);
  // Curtains gathered at both sides under a rod.
  const Color curtain = Rgb(0xF2B9A4), fold = Rgb(0xE6A28C);
  const float drop = (max.y - min.y) * 1.05f, cw = (max.x - min.x) * 0.2f;
  for (float side : {-1.0f, 1.0f}) {
    float outer = side < 0 ? min.x - bar * 1.5f : max.x + bar * 1.5f;
    // Side is -1 on the left and 1 on the right, so subtracting it moves towards the middle of the
    // window in both cases.
    float inner = outer - side * cw;
    float top = max.y + bar * 1.6f;
    float waist = outer - side * cw * 0.45f;
    // The curtain narrows at the waist and is not convex as a whole, so it is filled as two convex
    // quads that share the waist edge.
    c.FillConvex(
        {{outer, top}, {inner, top}, {waist, top - drop * 0.55f}, {outer, top - drop * 0.6f}},
        curtain);
    c.FillConvex({{outer, top - drop * 0.6f},
                  {waist, top - drop * 0.55f},
                  {inner + side * cw * 0.1f, top - drop},
                  {outer, top - drop}},
                 curtain);
    // FillRect ignores a rectangle whose min is not left of its max, so the fold starts from the
    // smaller x on either side.
    c.FillRect({std::min(outer, waist) + cw * 0.25f, top - drop},
               {std::min(outer, waist) + cw * 0.25f + bar * 0.35f, top}, fold);
  }
  // Drawn last to cover the top edges of the curtains.
  c.FillRoundedRect({min.x - bar * 2.5f, max.y + bar * 1.4f},
                    {max.x + bar * 2.5f, max.y + bar * 2.2f}, bar * 0.4f, Rgb(0xC79A6A));
}

// Brings v into the span from 0 up. The result of fmod keeps the sign of v, so negatives are moved
// up: -30 in a span of 100 gives 70.
float Wrap(float v, float span) {
  float r = std::fmod(v, span);
  return r < 0 ? r + span : r;
}

}  // namespace

SkyPainter::~SkyPainter() {
  Free();
}

// Leaves every pointer null, so it can run again and the paint steps can tell which layers exist.
// It has to run while the renderer is alive, since SDL destroys a renderer's textures along with
// it.
void SkyPainter::Free() {
  for (SDL_Texture** t : {&gradient_, &far_, &near_[0], &near_[1], &near_[2]}) {
    if (*t) SDL_DestroyTexture(*t);
    *t = nullptr;
  }
}

void SkyPainter::Rebuild(int width, int height, const SkyLook& look) {
  Free();
  gradient_ = PaintToTexture(renderer_, width, height, [&](SdlCanvas& c) {
    c.FillGradient(look.top, look.bottom);
    if (look.tiles.a > 0) DrawTiles(c, width, height, look.tiles);
    if (look.window) DrawWindow(c, width, height);
  });
  // The bottom layer replaces what is there, so blending it would be wasted work.
  if (gradient_) SDL_SetTextureBlendMode(gradient_, SDL_BLENDMODE_NONE);
  // Multiplied before dividing to keep the precision of whole numbers: 600 gives 180.
  const int farH = height * 3 / 10;
  far_ = PaintToTexture(renderer_, width, farH, [&](SdlCanvas& c) {
    if (look.far == SkyLayer::Hills) DrawHills(c, width, farH, look.farColor);
    if (look.far == SkyLayer::Skyline) DrawSkyline(c, width, farH, look.farColor);
    if (look.far == SkyLayer::Waves) DrawWaves(c, width, farH, look.farColor);
  });
  // Without a far layer the strip is blank, and dropping it lets PaintFar return at once.
  if (look.far == SkyLayer::None && far_) {
    SDL_DestroyTexture(far_);
    far_ = nullptr;
  }
  // White puffs, tinted when drawn.
  for (int i = 0; i < 3 && look.near == SkyLayer::Clouds; ++i) {
    // A height of 640 gives the largest puff a unit of 40 and a texture 80 pixels high.
    const float unit = static_cast<float>(height) / 16 * kPuffs[i].size;
    near_[i] = PaintToTexture(
        renderer_, static_cast<int>(unit * 3.6f), static_cast<int>(unit * 2),
        [&](SdlCanvas& c) { DrawPuff(c, unit, unit * 3.6f, look.nearColor); }, look.nearColor.a);
  }
  for (SDL_Texture* t : {far_, near_[0], near_[1], near_[2]})
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  // Stored even if a texture could not be made, so a failure is not retried on every frame, only
  // after a change of size or look.
  width_ = width;
  height_ = height;
  look_ = look;
}

void SkyPainter::Paint(SdlCanvas& canvas, const SkyLook& look, Vec2 scroll) {
  const int width = canvas.width(), height = canvas.height();
  if (width != width_ || height != height_ || !(look == look_)) Rebuild(width, height, look);
  // Without the cached texture the plain gradient is drawn directly and the other layers are left
  // out.
  if (!gradient_) return canvas.FillGradient(look.top, look.bottom);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  canvas.DrawTexture(gradient_, {w * 0.5f, h * 0.5f}, {w, h}, 0, Color{1, 1, 1, 1});
  PaintFar(canvas, scroll);
  PaintNear(canvas, scroll);
}

void SkyPainter::PaintFar(SdlCanvas& canvas, Vec2 scroll) {
  if (!far_) return;
  int tw = 0, th = 0;
  SDL_QueryTexture(far_, nullptr, nullptr, &tw, &th);
  const float w = static_cast<float>(tw), h = static_cast<float>(th);
  // The silhouette stands on the bottom edge and sinks a little as the camera climbs.
  float x = std::round(Wrap(-scroll.x * kFarSpeed.x, w));
  // The limits keep part of the strip in view however far the camera climbs or drops. Whole pixels
  // keep its edges steady.
  float y = std::round(std::clamp(-scroll.y * kFarSpeed.y, -h * 0.6f, h * 0.2f));
  for (float left : {x - w, x})
    canvas.DrawTexture(far_, {left + w * 0.5f, y + h * 0.5f}, {w, h}, 0, Color{1, 1, 1, 1});
}

void SkyPainter::PaintNear(SdlCanvas& canvas, Vec2 scroll) {
  const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
  for (int i = 0; i < 3; ++i) {
    if (!near_[i]) continue;
    int cw = 0, ch = 0;
    SDL_QueryTexture(near_[i], nullptr, nullptr, &cw, &ch);
    // The extra width of the puff hides the jump: x is its right edge, so at 0 it has just left
    // the output and at the full span it is about to enter from the right.
    const float span = w + static_cast<float>(cw);
    // Larger puffs also move faster, which makes them seem nearer.
    float x = std::round(Wrap(kPuffs[i].at.x * w - scroll.x * kNearSpeed.x * kPuffs[i].size, span));
    float y = std::round(Wrap(kPuffs[i].at.y * h - scroll.y * kNearSpeed.y * kPuffs[i].size, h));
    Vec2 size{static_cast<float>(cw), static_cast<float>(ch)};
    canvas.DrawTexture(near_[i],
                       Vec2{x - size.x * 0.5f, y} + Vec2{(cw % 2) * 0.5f, (ch % 2) * 0.5f}, size, 0,
                       Color{1, 1, 1, 1});
  }
}
