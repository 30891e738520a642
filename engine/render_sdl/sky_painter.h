#pragma once
// The sky behind the world: a vertical gradient (with an optional wall of
// tiles and a window baked in) and two layers that drift slower than the stages, a far
// silhouette and nearer puffs. Each is drawn once into a texture for the
// output's size and look and copied each frame, which keeps the software
// renderer's per-pixel work to plain copies.

#include <SDL.h>

#include "engine/core/math.h"

class SdlCanvas;

/// What a parallax layer shows.
enum class SkyLayer { None, Clouds, Hills, Skyline, Waves };

/// One sky: its gradient and its two layers with their colours.
struct SkyLook {
  Color top{0.40f, 0.70f, 0.96f, 1};
  Color bottom{0.82f, 0.93f, 1.0f, 1};
  /// Square tiles over the gradient (a wall), this colour; alpha 0: none.
  Color tiles{1, 1, 1, 0};
  SkyLayer far = SkyLayer::None;
  Color farColor{1, 1, 1, 1};
  SkyLayer near = SkyLayer::Clouds;
  Color nearColor{1, 1, 1, 1};
  /// A window in the wall (with curtains and a view of the sky outside).
  bool window = false;
  constexpr bool operator==(const SkyLook&) const = default;
};

class SkyPainter {
 public:
  explicit SkyPainter(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SkyPainter();
  SkyPainter(const SkyPainter&) = delete;
  SkyPainter& operator=(const SkyPainter&) = delete;

  /// Fills the output of canvas; scroll is the camera's offset in pixels,
  /// which moves the layers at a fraction of its speed.
  void Paint(SdlCanvas& canvas, const SkyLook& look, Vec2 scroll);

 private:
  void Rebuild(int width, int height, const SkyLook& look);
  void Free();
  void PaintFar(SdlCanvas& canvas, Vec2 scroll);
  void PaintNear(SdlCanvas& canvas, Vec2 scroll);

  SDL_Renderer* renderer_;
  SDL_Texture* gradient_ = nullptr;
  SDL_Texture* far_ = nullptr;
  // One puff per place, each at its own size (copies are never scaled).
  SDL_Texture* near_[3] = {nullptr, nullptr, nullptr};
  int width_ = 0, height_ = 0;
  SkyLook look_;
};
