#pragma once
// The size of the screen in pixels, set by the front end (window or headless)
// and read by cameras and canvases. Main thread only.

#include "engine/core/engine.h"
#include "engine/core/math.h"

class Screen : public EngineSystem {
 public:
  SystemPhase Phase() const override { return SystemPhase::State; }
  /// Portrait phone size until the front end says otherwise.
  static constexpr int kDefaultWidth = 720;
  static constexpr int kDefaultHeight = 1280;

  static int Width();
  static int Height();
  static Vec2 Size() { return {static_cast<float>(Width()), static_cast<float>(Height())}; }
  /// Sizes below one pixel are raised to one.
  static void SetSize(int width, int height);

 private:
  static Screen& Current();
  int width_ = kDefaultWidth;
  int height_ = kDefaultHeight;
};
