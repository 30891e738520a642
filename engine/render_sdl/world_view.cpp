/*
 * Converts between world units and output pixels, with the camera's position at the middle of the
 * output.
 */
#include "engine/render_sdl/world_view.h"

#include <algorithm>

// Same mapping as CameraBrain::WorldToScreen, for any output size.
float WorldView::PixelsPerUnit() const {
  // orthographicSize is half the visible height: size 5 on 720 pixels gives 72 per unit. The lower
  // bound prevents a division by zero.
  return static_cast<float>(height) / (2 * std::max(camera.orthographicSize, 1e-4f));
}

Vec2 WorldView::ToScreen(Vec2 world) const {
  float ppu = PixelsPerUnit();
  return {(world.x - camera.position.x) * ppu + static_cast<float>(width) * 0.5f,
          (world.y - camera.position.y) * ppu + static_cast<float>(height) * 0.5f};
}

Vec2 WorldView::ToWorld(Vec2 px) const {
  float ppu = PixelsPerUnit();
  return {camera.position.x + (px.x - static_cast<float>(width) * 0.5f) / ppu,
          camera.position.y + (px.y - static_cast<float>(height) * 0.5f) / ppu};
}
