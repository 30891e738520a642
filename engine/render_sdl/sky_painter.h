#pragma once
// The sky behind the world: a vertical gradient with a few clouds that drift
// slower than the stages. The gradient and the cloud are drawn once into
// textures (for the output's size and colours) and copied each frame, which
// keeps the software renderer's per-pixel work to plain copies.

#include <SDL.h>

#include "engine/core/math.h"

class SdlCanvas;

class SkyPainter {
 public:
  explicit SkyPainter(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SkyPainter();
  SkyPainter(const SkyPainter&) = delete;
  SkyPainter& operator=(const SkyPainter&) = delete;

  /// Fills the output of canvas; scroll is the camera's offset in pixels,
  /// which moves the clouds at a fraction of its speed.
  void Paint(SdlCanvas& canvas, Color top, Color bottom, Vec2 scroll);

 private:
  void Rebuild(int width, int height, Color top, Color bottom);

  SDL_Renderer* renderer_;
  SDL_Texture* gradient_ = nullptr;
  SDL_Texture* cloud_ = nullptr;
  int width_ = 0, height_ = 0;
  Color top_, bottom_;
};
