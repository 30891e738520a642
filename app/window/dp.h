#pragma once
// Phone density: the screen is 360 density-independent pixels wide.

/// One density-independent pixel of a window `width` pixels wide.
inline float Dp(int width) {
  return static_cast<float>(width) / 360.0f;
}
