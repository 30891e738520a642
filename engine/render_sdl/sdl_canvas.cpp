#include "engine/render_sdl/sdl_canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/render_sdl/triangulate.h"

SDL_Color ToSdlColor(Color c) {
  auto byte = [](float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, int width, int height)
    : renderer_(renderer), width_(width), height_(height) {}

int SdlCanvas::CircleSegments(float radius) {
  return std::clamp(static_cast<int>(std::ceil(radius * 0.8f)), 8, 64);
}

SDL_Vertex SdlCanvas::Vertex(Vec2 p, SDL_Color c) const {
  // SDL's y runs down from the top edge.
  return SDL_Vertex{{p.x, static_cast<float>(height_) - p.y}, c, {0, 0}};
}

void SdlCanvas::Draw(Batch& b) {
  if (!b.vertices.empty() && !b.indices.empty())
    SDL_RenderGeometry(renderer_, nullptr, b.vertices.data(), static_cast<int>(b.vertices.size()),
                       b.indices.data(), static_cast<int>(b.indices.size()));
  b.vertices.clear();
  b.indices.clear();
}

void SdlCanvas::AddCircle(Batch& b, Vec2 centre, float radius, SDL_Color c) const {
  int n = CircleSegments(radius);
  int base = static_cast<int>(b.vertices.size());
  b.vertices.push_back(Vertex(centre, c));
  for (int i = 0; i < n; ++i) {
    float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
    b.vertices.push_back(Vertex(centre + Vec2{std::cos(a), std::sin(a)} * radius, c));
    b.indices.insert(b.indices.end(), {base, base + 1 + i, base + 1 + (i + 1) % n});
  }
}

void SdlCanvas::FillGradient(Color top, Color bottom) {
  SDL_Color t = ToSdlColor(top), bc = ToSdlColor(bottom);
  float w = static_cast<float>(width_), h = static_cast<float>(height_);
  scratch_.vertices = {Vertex({0, h}, t), Vertex({w, h}, t), Vertex({w, 0}, bc),
                       Vertex({0, 0}, bc)};
  scratch_.indices = {0, 1, 2, 0, 2, 3};
  Draw(scratch_);
}

void SdlCanvas::FillRect(Vec2 min, Vec2 max, Color color) {
  FillPolygon({min, {max.x, min.y}, max, {min.x, max.y}}, color);
}

void SdlCanvas::FillRoundedRect(Vec2 min, Vec2 max, float radius, Color color) {
  radius = std::clamp(radius, 0.0f, std::min(max.x - min.x, max.y - min.y) * 0.5f);
  if (radius < 1) return FillRect(min, max, color);
  std::vector<Vec2> corners;
  const int steps = 6;
  const Vec2 centres[4] = {{max.x - radius, max.y - radius},
                           {min.x + radius, max.y - radius},
                           {min.x + radius, min.y + radius},
                           {max.x - radius, min.y + radius}};
  for (int q = 0; q < 4; ++q)
    for (int s = 0; s <= steps; ++s) {
      float a = (static_cast<float>(q) + static_cast<float>(s) / steps) * 1.5707964f;
      corners.push_back(centres[q] + Vec2{std::cos(a), std::sin(a)} * radius);
    }
  FillPolygon(corners, color);
}

void SdlCanvas::FillPolygon(const std::vector<Vec2>& corners, Color color) {
  if (corners.size() < 3 || color.a <= 0) return;
  SDL_Color c = ToSdlColor(color);
  for (Vec2 p : corners) scratch_.vertices.push_back(Vertex(p, c));
  scratch_.indices = Triangulate(corners);
  Draw(scratch_);
}

void SdlCanvas::FillCircle(Vec2 centre, float radius, Color color) {
  if (radius <= 0 || color.a <= 0) return;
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
  for (std::size_t i = 0; i + 2 < corners.size(); i += 3)
    for (std::size_t k = 0; k < 3; ++k) {
      scratch_.indices.push_back(static_cast<int>(scratch_.vertices.size()));
      scratch_.vertices.push_back(Vertex(corners[i + k], c));
    }
  Draw(scratch_);
}

void SdlCanvas::StrokePolyline(const std::vector<Vec2>& points, float width, Color color) {
  if (points.empty() || color.a <= 0) return;
  float half = std::max(width, 1.0f) * 0.5f;
  SDL_Color c = ToSdlColor(color);
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    Vec2 a = points[i], b = points[i + 1], d = b - a;
    float len = d.Length();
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
