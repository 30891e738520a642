#pragma once
// An offscreen drawing target: an SDL surface with SDL's software renderer,
// for headless screenshots and for tests. Needs no display. Main thread only.

#include <SDL.h>

#include <string>

#include "engine/core/math.h"

class OffscreenTarget {
 public:
  OffscreenTarget(int width, int height);
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  bool ok() const { return renderer_ != nullptr; }
  SDL_Renderer* renderer() const { return renderer_; }
  SDL_Surface* surface() const { return surface_; }
  int width() const { return width_; }
  int height() const { return height_; }

  /// The colour of a pixel in screen coordinates (x right, y up from the
  /// bottom-left); alpha is 1. Outside the surface: transparent black.
  Color PixelAt(Vec2 screen) const;
  /// Writes the surface as a PNG; false (with a log line) on failure.
  bool SavePng(const std::string& path) const;

 private:
  int width_, height_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};
