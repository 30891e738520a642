#include "app/window/poster_painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/window/half_turn.h"
#include "engine/render_sdl/sdl_canvas.h"

namespace {

// How much of the print's colours shows through the paper: background art is soft.
constexpr float kInk = 0.55f;
// The printed fish and sun are fainter still: the fish in play is the
// screen's one bright orange.
constexpr float kWarmInk = 0.3f;
constexpr Color kFishOrange = Hex(0xFF8A3D);

Color Faded(Color ink, Color paper, float share = kInk) {
  return Color::Lerp(paper, Color{ink.r, ink.g, ink.b, paper.a}, share);
}

// A wave band across the poster's lower part, in box units (-1..1 each way).
std::vector<Vec2> WaveBand(const ScreenBox& box, float top, float phase) {
  std::vector<Vec2> band;
  const int steps = 16;
  for (int i = 0; i <= steps; ++i) {
    float x = -1 + 2 * static_cast<float>(i) / steps;
    float y = top + 0.06f * std::sin((x * 2.5f + phase) * kPi);
    band.push_back(box.At(x * box.half.x, y * box.half.y));
  }
  band.push_back(box.At(box.half.x, -box.half.y));
  band.push_back(box.At(-box.half.x, -box.half.y));
  return band;
}

void PaintLeapingFish(SdlCanvas& canvas, const ScreenBox& box, Color body, Color paper) {
  // In pixels about the fish's centre, a little left of and above the
  // poster's: a body a third of the poster wide, leaping up to the right.
  const Vec2 centre = box.At(-0.05f * box.half.x, 0.18f * box.half.y);
  const float rx = std::min(box.half.x * 0.3f, box.half.y * 0.8f), ry = rx * 0.45f;
  const float c = std::cos(0.25f), s = std::sin(0.25f);
  auto at = [&](float x, float y) {
    return centre + box.ux * (x * c - y * s) + box.uy * (x * s + y * c);
  };
  canvas.FillConvex({at(-rx * 0.8f, 0), at(-rx * 1.5f, ry * 1.1f), at(-rx * 1.5f, -ry * 1.1f)},
                    body);
  std::vector<Vec2> shape;
  const int steps = 24;
  for (int i = 0; i < steps; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / steps;
    shape.push_back(at(rx * std::cos(a), ry * std::sin(a)));
  }
  canvas.FillConvex(shape, body);
  canvas.FillCircle(at(rx * 0.55f, ry * 0.2f), std::max(1.5f, ry * 0.22f), paper);
}

}  // namespace

void PaintBlankPoster(SdlCanvas& canvas, const ScreenBox& box, const StagePalette& palette,
                      Color paper) {
  canvas.FillConvex(box.Rounded(std::clamp(std::min(box.half.x, box.half.y) * 0.08f, 1.0f, 4.0f)),
                    paper);
  if (box.half.x < 6 || box.half.y < 6) return;
  // The print's margin, then the sea with a second, lighter crest in front.
  const Color sea = Faded(palette.deathTop, paper);
  canvas.FillPolygon(WaveBand(box, -0.35f, 0), sea);
  canvas.FillPolygon(WaveBand(box, -0.62f, 0.5f), Faded(palette.deathBody, paper));
  PaintLeapingFish(canvas, box, Faded(kFishOrange, paper, kWarmInk), paper);
  // Spray where the fish left the water, and a sun in the group's accent.
  for (int i = 0; i < 3; ++i) {
    Vec2 drop = box.At((-0.55f - 0.1f * static_cast<float>(i)) * box.half.x,
                       (-0.15f + 0.12f * static_cast<float>(i % 2)) * box.half.y);
    canvas.FillCircle(drop, std::max(1.0f, box.half.y * 0.05f), sea);
  }
  canvas.FillCircle(box.At(box.half.x * 0.62f, box.half.y * 0.5f),
                    std::min(box.half.x, box.half.y) * 0.22f,
                    Faded(palette.accent, paper, kWarmInk));
}

void PaintAdBand(SdlCanvas& canvas, const ScreenBox& band, Color paper, Color ink) {
  const float hx = band.half.x, hy = band.half.y;
  canvas.FillConvex({band.At(-hx, -hy), band.At(hx, -hy), band.At(hx, hy), band.At(-hx, hy)},
                    paper);
  if (hx < 6 || hy < 4) return;
  canvas.FillPolygon(WaveBand(band, -0.2f, 0.25f), Faded(ink, paper, 0.3f));
  canvas.FillPolygon(WaveBand(band, -0.6f, 0.75f), Faded(ink, paper, 0.5f));
  PaintLeapingFish(canvas, band, Faded(kFishOrange, paper, kInk), paper);
}
