#include "engine/render_sdl/sky_painter.h"

#include <cmath>

#include "engine/render_sdl/sdl_canvas.h"

namespace {

// Where the clouds sit, as fractions of the output (x, y up).
constexpr Vec2 kClouds[] = {{0.2f, 0.86f}, {0.75f, 0.72f}, {0.45f, 0.58f}};

// Draws into a new surface with a software renderer and makes a texture of it.
template <class Draw>
SDL_Texture* PaintTexture(SDL_Renderer* target, int w, int h, Draw draw) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return nullptr;
  SDL_Texture* texture = nullptr;
  if (SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface)) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    SdlCanvas canvas(r, w, h);
    draw(canvas);
    SDL_RenderPresent(r);
    SDL_DestroyRenderer(r);
    texture = SDL_CreateTextureFromSurface(target, surface);
  }
  SDL_FreeSurface(surface);
  return texture;
}

}  // namespace

SkyPainter::~SkyPainter() {
  if (gradient_) SDL_DestroyTexture(gradient_);
  if (cloud_) SDL_DestroyTexture(cloud_);
}

void SkyPainter::Rebuild(int width, int height, Color top, Color bottom) {
  if (gradient_) SDL_DestroyTexture(gradient_);
  if (cloud_) SDL_DestroyTexture(cloud_);
  gradient_ =
      PaintTexture(renderer_, width, height, [&](SdlCanvas& c) { c.FillGradient(top, bottom); });
  if (gradient_) SDL_SetTextureBlendMode(gradient_, SDL_BLENDMODE_NONE);
  // One white cloud of three puffs, tinted per cloud when drawn.
  const float unit = static_cast<float>(height) / 16;
  const int w = static_cast<int>(unit * 3.6f), h = static_cast<int>(unit * 2);
  cloud_ = PaintTexture(renderer_, w, h, [&](SdlCanvas& c) {
    Vec2 mid{w * 0.5f, unit * 0.95f};
    Color white{1, 1, 1, 1};
    c.AppendCircle(mid, unit * 0.9f, white);
    c.AppendCircle(mid + Vec2{unit, -unit * 0.2f}, unit * 0.7f, white);
    c.AppendCircle(mid + Vec2{-unit, -unit * 0.3f}, unit * 0.6f, white);
    c.Flush();
  });
  if (cloud_) SDL_SetTextureBlendMode(cloud_, SDL_BLENDMODE_BLEND);
  width_ = width;
  height_ = height;
  top_ = top;
  bottom_ = bottom;
}

void SkyPainter::Paint(SdlCanvas& canvas, Color top, Color bottom, Vec2 scroll) {
  const int width = canvas.width(), height = canvas.height();
  if (width != width_ || height != height_ || !(top == top_) || !(bottom == bottom_))
    Rebuild(width, height, top, bottom);
  if (!gradient_) return canvas.FillGradient(top, bottom);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  canvas.DrawTexture(gradient_, {w * 0.5f, h * 0.5f}, {w, h}, 0, Color{1, 1, 1, 1});
  if (!cloud_) return;
  int cw = 0, ch = 0;
  SDL_QueryTexture(cloud_, nullptr, nullptr, &cw, &ch);
  const float span = w + static_cast<float>(cw);
  for (Vec2 c : kClouds) {
    float x = std::fmod(c.x * w - scroll.x * 0.15f, span);
    if (x < 0) x += span;
    float y = std::fmod(c.y * h - scroll.y * 0.05f, h);
    if (y < 0) y += h;
    Vec2 at{x - static_cast<float>(cw) * 0.5f, y};
    // Opaque puffs a little lighter than the sky behind them.
    Color puff = Color::Lerp(Color::Lerp(bottom, top, y / h), Color{1, 1, 1, 1}, 0.6f);
    canvas.DrawTexture(cloud_, at, {static_cast<float>(cw), static_cast<float>(ch)}, 0, puff);
  }
}
