/*
 * Turns shapes given in y-up pixels into coloured triangles and sends them to the SDL renderer,
 * with faster routes for plain rectangles and small translucent discs. The Fill and Stroke calls
 * build their shape in scratch_ and draw it at once, while the Append calls gather shapes in
 * pending_ until Flush, so anything filled in between ends up underneath them. Draw empties the
 * batch it is given, and the Fill calls rely on that: several of them write indices that count
 * from zero.
 */
#include "engine/render_sdl/sdl_canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/render_sdl/stamp_cache.h"
#include "engine/render_sdl/triangulate.h"

SDL_Color ToSdlColor(Color c) {
  auto byte = [](float v) {
    // Clamping first keeps the cast within a byte, and lround picks the nearest step: 0.5 becomes
    // 128, and an alpha of 0.999 already becomes 255, which counts as opaque in Draw and FillRect.
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, int width, int height, StampCache* stamps)
    : renderer_(renderer), width_(width), height_(height), stamps_(stamps) {}

int SdlCanvas::CircleSegments(float radius) {
  // Radius 5 would need 4 segments and is raised to 8, radius 36 gives 29, and radius 100 is held
  // at 64.
  return std::clamp(static_cast<int>(std::ceil(radius * 0.8f)), 8, 64);
}

SDL_Vertex SdlCanvas::Vertex(Vec2 p, SDL_Color c) const {
  // SDL's y runs down from the top edge.
  return SDL_Vertex{{p.x, static_cast<float>(height_) - p.y}, c, {0, 0}};
}

// Sends a batch in one call and leaves it empty for the next shape. Translucent batches use
// whatever draw blend mode the renderer already has; opaque ones switch blending off for the call.
void SdlCanvas::Draw(Batch& b) {
  if (!b.vertices.empty() && !b.indices.empty()) {
    // SDL's software renderer blends each triangle through a scratch surface
    // of its bounds; opaque geometry needs no blending and skips that.
    bool opaque = std::all_of(b.vertices.begin(), b.vertices.end(),
                              [](const SDL_Vertex& v) { return v.color.a == 255; });
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    if (opaque) {
      SDL_GetRenderDrawBlendMode(renderer_, &mode);
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    }
    SDL_RenderGeometry(renderer_, nullptr, b.vertices.data(), static_cast<int>(b.vertices.size()),
                       b.indices.data(), static_cast<int>(b.indices.size()));
    // The draw mode belongs to the renderer and outlives this call, so it is put back for later
    // drawing.
    if (opaque) SDL_SetRenderDrawBlendMode(renderer_, mode);
  }
  // Cleared even when nothing was drawn, so a half-filled batch cannot leak into the next shape.
  // The vectors keep their capacity, which spares an allocation per shape.
  b.vertices.clear();
  b.indices.clear();
}

void SdlCanvas::AddCircle(Batch& b, Vec2 centre, float radius, SDL_Color c) const {
  int n = CircleSegments(radius);
  // Indices count from the batch's current end, so many circles can share one batch.
  int base = static_cast<int>(b.vertices.size());
  b.vertices.push_back(Vertex(centre, c));
  for (int i = 0; i < n; ++i) {
    float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
    b.vertices.push_back(Vertex(centre + Vec2{std::cos(a), std::sin(a)} * radius, c));
    // The modulo closes the ring: with 8 segments the last triangle joins ring points 8 and 1 to
    // the centre.
    b.indices.insert(b.indices.end(), {base, base + 1 + i, base + 1 + (i + 1) % n});
  }
}

void SdlCanvas::FillGradient(Color top, Color bottom) {
  SDL_Color t = ToSdlColor(top), bc = ToSdlColor(bottom);
  float w = static_cast<float>(width_), h = static_cast<float>(height_);
  scratch_.vertices = {Vertex({0, h}, t), Vertex({w, h}, t), Vertex({w, 0}, bc),
                       Vertex({0, 0}, bc)};
  // Two triangles that share the diagonal from the top left to the bottom right corner.
  scratch_.indices = {0, 1, 2, 0, 2, 3};
  Draw(scratch_);
}

void SdlCanvas::FillRect(Vec2 min, Vec2 max, Color color) {
  if (color.a <= 0 || max.x <= min.x || max.y <= min.y) return;
  // SDL's own rectangle fill is much faster than two triangles in software.
  SDL_Color c = ToSdlColor(color);
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  SDL_GetRenderDrawBlendMode(renderer_, &mode);
  SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  // The SDL rectangle starts at its top edge, which is max.y here: on a 600 pixel high output, y
  // from 100 to 150 starts at 450 and is 50 high.
  SDL_FRect r{min.x, static_cast<float>(height_) - max.y, max.x - min.x, max.y - min.y};
  SDL_RenderFillRectF(renderer_, &r);
  SDL_SetRenderDrawBlendMode(renderer_, mode);
}

std::vector<Vec2> SdlCanvas::RoundedRectCorners(Vec2 min, Vec2 max, float radius, int steps) {
  // A radius over half the shorter side would make opposite arcs cross, so a 100 by 40 rectangle
  // gets at most 20.
  radius = std::clamp(radius, 0.0f, std::min(max.x - min.x, max.y - min.y) * 0.5f);
  // Under one pixel the rounding would not show, so four plain corners do, starting at the bottom
  // left.
  if (radius < 1) return {min, {max.x, min.y}, max, {min.x, max.y}};
  std::vector<Vec2> corners;
  const Vec2 centres[4] = {{max.x - radius, max.y - radius},
                           {min.x + radius, max.y - radius},
                           {min.x + radius, min.y + radius},
                           {max.x - radius, min.y + radius}};
  corners.reserve(static_cast<std::size_t>(4 * (steps + 1)));
  for (int q = 0; q < 4; ++q)
    for (int s = 0; s <= steps; ++s) {
      // Each quarter turn q has its own centre, and s runs over both ends of the arc. With 6 steps
      // that makes 28 points, from the right-hand side by way of the top, left and bottom.
      float a =
          (static_cast<float>(q) + static_cast<float>(s) / static_cast<float>(steps)) * 1.5707964f;
      corners.push_back(centres[q] + Vec2{std::cos(a), std::sin(a)} * radius);
    }
  return corners;
}

void SdlCanvas::FillRoundedRect(Vec2 min, Vec2 max, float radius, Color color) {
  FillConvex(RoundedRectCorners(min, max, radius), color);
}

void SdlCanvas::FillRoundedRectGradient(Vec2 min, Vec2 max, float radius, Color top, Color bottom) {
  std::vector<Vec2> corners = RoundedRectCorners(min, max, radius);
  std::vector<Color> colors;
  colors.reserve(corners.size());
  // Keeps the division below finite for a rectangle without height.
  float h = std::max(max.y - min.y, 1e-3f);
  // The share is 0 at the bottom edge and 1 at the top. As it is linear in y, the triangles
  // between the corners blend to the same vertical gradient however the shape is split.
  for (Vec2 p : corners) colors.push_back(Color::Lerp(bottom, top, (p.y - min.y) / h));
  FillConvexShaded(corners, colors);
}

// Appends a fan around the first corner, which covers the shape correctly only if it is convex. A
// colorCount of 1 means one colour for all corners; otherwise colors must hold an entry per
// corner.
void SdlCanvas::AddConvex(Batch& b, const std::vector<Vec2>& corners, const SDL_Color* colors,
                          std::size_t colorCount) const {
  if (corners.size() < 3) return;
  int base = static_cast<int>(b.vertices.size());
  for (std::size_t i = 0; i < corners.size(); ++i)
    b.vertices.push_back(Vertex(corners[i], colors[colorCount == 1 ? 0 : i]));
  for (int i = 1; i + 1 < static_cast<int>(corners.size()); ++i)
    b.indices.insert(b.indices.end(), {base, base + i, base + i + 1});
}

void SdlCanvas::FillConvex(const std::vector<Vec2>& corners, Color color) {
  if (corners.size() < 3 || color.a <= 0) return;
  SDL_Color c = ToSdlColor(color);
  // Triangles and quads gain little from strips, so they stay a fan of one or two triangles.
  if (corners.size() > 4)
    AddConvexStrips(scratch_, corners, c);
  else
    AddConvex(scratch_, corners, &c, 1);
  Draw(scratch_);
}

// Cuts the outline at its corners' heights and fills each slice with a quad between the left and
// right crossings. The quad corners are computed points rather than the given ones, so this works
// for a single colour only.
void SdlCanvas::AddConvexStrips(Batch& b, const std::vector<Vec2>& corners, SDL_Color c) const {
  std::vector<float> heights;
  heights.reserve(corners.size());
  for (Vec2 p : corners) heights.push_back(p.y);
  std::sort(heights.begin(), heights.end());
  // Heights less than a quarter pixel above the last one kept are dropped, which avoids sliver
  // strips.
  heights.erase(
      std::unique(heights.begin(), heights.end(), [](float a, float b) { return b - a < 0.25f; }),
      heights.end());
  // Where the outline crosses a height: its left and right x.
  auto span = [&](float y) {
    float left = 1e30f, right = -1e30f;
    for (std::size_t i = 0; i < corners.size(); ++i) {
      Vec2 a = corners[i], e = corners[(i + 1) % corners.size()];
      float lo = std::min(a.y, e.y), hi = std::max(a.y, e.y);
      // The slack is wider than the merging distance above, so an edge still counts when its end
      // was merged away: with 10 and 10.2 merged into 10, the edge starting at 10.2 is still found
      // at 10.
      if (y < lo - 0.3f || y > hi + 0.3f) continue;
      float x = hi - lo < 1e-4f
                    ? a.x
                    : a.x + (e.x - a.x) * std::clamp((y - a.y) / (e.y - a.y), 0.0f, 1.0f);
      // A level edge has no single crossing, and dividing by its height would fail, so both its
      // ends widen the span.
      if (hi - lo < 1e-4f) {
        left = std::min({left, a.x, e.x});
        right = std::max({right, a.x, e.x});
      } else {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    return std::pair{left, right};
  };
  for (std::size_t i = 0; i + 1 < heights.size(); ++i) {
    float y0 = heights[i], y1 = heights[i + 1];
    auto [l0, r0] = span(y0);
    auto [l1, r1] = span(y1);
    // The start values are still crossed over when no edge met this height, so there is nothing to
    // fill.
    if (l0 > r0 || l1 > r1) continue;
    int base = static_cast<int>(b.vertices.size());
    b.vertices.insert(b.vertices.end(), {Vertex({l0, y0}, c), Vertex({r0, y0}, c),
                                         Vertex({r1, y1}, c), Vertex({l1, y1}, c)});
    b.indices.insert(b.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
}

void SdlCanvas::FillConvexShaded(const std::vector<Vec2>& corners,
                                 const std::vector<Color>& colors) {
  if (corners.size() < 3 || colors.size() != corners.size()) return;
  std::vector<SDL_Color> c;
  c.reserve(colors.size());
  for (Color k : colors) c.push_back(ToSdlColor(k));
  // A fan, since each colour has to stay on its own corner.
  AddConvex(scratch_, corners, c.data(), c.size());
  Draw(scratch_);
}

void SdlCanvas::FillMesh(const std::vector<Vec2>& points, const std::vector<Color>& colors,
                         const std::vector<int>& indices) {
  if (points.size() != colors.size() || indices.size() < 3) return;
  for (std::size_t i = 0; i < points.size(); ++i)
    scratch_.vertices.push_back(Vertex(points[i], ToSdlColor(colors[i])));
  scratch_.indices = indices;
  Draw(scratch_);
}

void SdlCanvas::AppendConvex(const std::vector<Vec2>& corners, Color color) {
  if (corners.size() < 3 || color.a <= 0) return;
  SDL_Color c = ToSdlColor(color);
  AddConvex(pending_, corners, &c, 1);
}

void SdlCanvas::FillPolygon(const std::vector<Vec2>& corners, Color color) {
  if (corners.size() < 3 || color.a <= 0) return;
  SDL_Color c = ToSdlColor(color);
  for (Vec2 p : corners) scratch_.vertices.push_back(Vertex(p, c));
  // The indices refer to positions in corners, which match the vertices because scratch_ was empty
  // before.
  scratch_.indices = Triangulate(corners);
  Draw(scratch_);
}

void SdlCanvas::FillCircle(Vec2 centre, float radius, Color color) {
  if (radius <= 0 || color.a <= 0) return;
  // Small translucent discs (dots, sparks) copy faster than their triangles
  // blend; larger ones blend faster as triangles than as a tinted copy.
  if (stamps_ && color.a < 1 && radius <= 16) {
    int side = 0;
    if (SDL_Texture* stamp = stamps_->Disc(radius, side)) {
      float half = static_cast<float>(side) * 0.5f;
      // Moves the stamp so that its edges fall on whole pixels: side 9 at x 20.3 gives a left edge
      // of 16 and a centre of 20.5.
      Vec2 at{std::round(centre.x - half) + half, std::round(centre.y - half) + half};
      return DrawTexture(stamp, at, {static_cast<float>(side), static_cast<float>(side)}, 0, color);
    }
  }
  AddCircle(scratch_, centre, radius, ToSdlColor(color));
  Draw(scratch_);
}

void SdlCanvas::AppendCircle(Vec2 centre, float radius, Color color) {
  if (radius > 0 && color.a > 0) AddCircle(pending_, centre, radius, ToSdlColor(color));
}

void SdlCanvas::Flush() {
  Draw(pending_);
}

void SdlCanvas::FillTriangles(const std::vector<Vec2>& corners, Color color) {
  if (corners.size() < 3 || color.a <= 0) return;
  SDL_Color c = ToSdlColor(color);
  // Takes whole triples only, so seven points make two triangles and the last point is ignored.
  for (std::size_t i = 0; i + 2 < corners.size(); i += 3)
    for (std::size_t k = 0; k < 3; ++k) {
      scratch_.indices.push_back(static_cast<int>(scratch_.vertices.size()));
      scratch_.vertices.push_back(Vertex(corners[i + k], c));
    }
  Draw(scratch_);
}

void SdlCanvas::StrokePolyline(const std::vector<Vec2>& points, float width, Color color) {
  if (points.empty() || color.a <= 0) return;
  // Lines thinner than a pixel are drawn one pixel wide.
  float half = std::max(width, 1.0f) * 0.5f;
  SDL_Color c = ToSdlColor(color);
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    Vec2 a = points[i], b = points[i + 1], d = b - a;
    float len = d.Length();
    // Repeated points have no direction, and dividing by their distance would break the normal.
    if (len < 1e-4f) continue;
    Vec2 n{-d.y / len * half, d.x / len * half};
    int base = static_cast<int>(scratch_.vertices.size());
    scratch_.vertices.insert(scratch_.vertices.end(), {Vertex(a + n, c), Vertex(b + n, c),
                                                       Vertex(b - n, c), Vertex(a - n, c)});
    scratch_.indices.insert(scratch_.indices.end(),
                            {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  // Round joints and caps; thin lines do not need them.
  if (half >= 1.5f)
    for (Vec2 p : points) AddCircle(scratch_, p, half, c);
  Draw(scratch_);
}

void SdlCanvas::DrawTexture(SDL_Texture* texture, Vec2 centre, Vec2 size, float degrees,
                            Color color) {
  if (!texture || color.a <= 0) return;
  SDL_Color c = ToSdlColor(color);
  // The tint stays on the texture after the call, so both values are set on every draw and a
  // shared texture never shows an earlier caller's colour.
  SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(texture, c.a);
  SDL_FRect dst{centre.x - size.x * 0.5f, static_cast<float>(height_) - centre.y - size.y * 0.5f,
                size.x, size.y};
  if (degrees == 0) {
    SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
  } else {
    // SDL turns clockwise on its y-down output.
    SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, -degrees, nullptr, SDL_FLIP_NONE);
  }
}
