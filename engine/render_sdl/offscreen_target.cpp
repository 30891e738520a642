/*
 * Pairs a 32-bit surface in memory with a software renderer that draws into it, so a picture ends
 * up as pixels that can be looked up or written as a PNG. Construction stops at the first step
 * that fails and leaves the later pointers null.
 */
#include "engine/render_sdl/offscreen_target.h"

#include <cmath>

#include "engine/log/log.h"
#include "engine/render_sdl/png_file.h"

OffscreenTarget::OffscreenTarget(int width, int height) : width_(width), height_(height) {
  // ARGB8888: the layout SDL's blitters have fast paths for (a texture
  // blended onto an RGBA32 surface goes through the slowest generic one).
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) {
    Debug::LogError(std::string("render: no offscreen surface: ") + SDL_GetError());
    return;
  }
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) Debug::LogError(std::string("render: no software renderer: ") + SDL_GetError());
}

OffscreenTarget::~OffscreenTarget() {
  // The renderer draws into the surface, so it has to go first.
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

Color OffscreenTarget::PixelAt(Vec2 screen) const {
  // Rounding down keeps points just outside out: -0.5 becomes -1, where a plain cast would give
  // column 0.
  int x = static_cast<int>(std::floor(screen.x));
  // Rows count down from the top: with height 100, y 0.5 reads row 99.
  int y = height_ - 1 - static_cast<int>(std::floor(screen.y));
  if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
  Uint32 pixel = reinterpret_cast<const Uint32*>(row)[x];
  Uint8 r, g, b;
  SDL_GetRGB(pixel, surface_->format, &r, &g, &b);
  return {r / 255.0f, g / 255.0f, b / 255.0f, 1};
}

bool OffscreenTarget::SavePng(const std::string& path) const {
  if (!surface_) return false;
  std::string error;
  if (!WritePngFile(surface_, path, error)) {
    Debug::LogError("render: cannot write " + path + ": " + error);
    return false;
  }
  return true;
}
