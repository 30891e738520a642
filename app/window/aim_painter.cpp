#include "app/window/aim_painter.h"

#include <algorithm>

#include "app/window/stage_palette.h"
#include "engine/render_sdl/sdl_canvas.h"

void PaintAimDots(SdlCanvas& canvas, const std::vector<Vec2>& points, float scale) {
  if (points.size() < 2) return;
  const Color outline = Hex(0x3A2A20);
  const float n = static_cast<float>(points.size() - 1);
  // The first point is the fish itself: the dots start after it.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 1; i < points.size(); ++i) {
      float u = static_cast<float>(i - 1) / n;
      float r = (7.5f - 4.5f * u) * scale;
      float a = 1.0f - 0.6f * u;
      // One by one: a translucent dot is a stamp copy, cheaper than its triangles.
      if (pass == 0)
        canvas.FillCircle(points[i], r + 2 * scale,
                          Color{outline.r, outline.g, outline.b, a * 0.85f});
      else
        canvas.FillCircle(points[i], r, Color{1, 1, 1, a});
    }
  }
}

void PaintTrace(SdlCanvas& canvas, const std::vector<Vec2>& points, float scale) {
  for (std::size_t i = 0; i < points.size(); ++i)
    canvas.FillCircle(points[i], 2.2f * scale, Color{1, 1, 1, 0.45f});
}
