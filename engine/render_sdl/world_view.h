#pragma once

#include "engine/camera/camera_state.h"
#include "engine/core/math.h"

/// The camera's view as the drawing code uses it: world points to screen
/// pixels (x right, y up) for an output of width x height.
struct WorldView {
  CameraState camera;
  int width = 1;
  int height = 1;

  float PixelsPerUnit() const;
  Vec2 ToScreen(Vec2 world) const;
  Vec2 ToScreen(Vec3 world) const { return ToScreen(world.xy()); }
  Vec2 ToWorld(Vec2 px) const;
};
