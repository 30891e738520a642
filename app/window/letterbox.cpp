/*
 * Fits a rectangle of fixed aspect into a window and converts window points to game points. Fit
 * computes the rectangle, and ToScreen and Contains read it.
 */
#include "app/window/letterbox.h"

#include <algorithm>
#include <cmath>

Letterbox Letterbox::Fit(int windowWidth, int windowHeight, int aspectWidth, int aspectHeight) {
  // A window size of zero would otherwise give an empty area.
  windowWidth = std::max(windowWidth, 1);
  windowHeight = std::max(windowHeight, 1);
  Letterbox box;
  // Width the game would have at the full window height.
  long long fullHeightWidth = static_cast<long long>(windowHeight) * aspectWidth / aspectHeight;
  // For 540:960, a 1000 x 960 window takes this branch with width 540 and x 230; a 270 x 960
  // window takes the other with height 480 and y 240.
  if (fullHeightWidth <= windowWidth) {
    box.height = windowHeight;
    box.width = std::max(1, static_cast<int>(fullHeightWidth));
  } else {
    box.width = windowWidth;
    box.height = std::max(
        1, static_cast<int>(static_cast<long long>(windowWidth) * aspectHeight / aspectWidth));
  }
  box.x = (windowWidth - box.width) / 2;
  box.y = (windowHeight - box.height) / 2;
  return box;
}

Vec2 Letterbox::ToScreen(float windowX, float windowY) const {
  return {windowX - static_cast<float>(x), static_cast<float>(y + height) - windowY};
}

bool Letterbox::Contains(float windowX, float windowY) const {
  return windowX >= static_cast<float>(x) && windowX < static_cast<float>(x + width) &&
         windowY >= static_cast<float>(y) && windowY < static_cast<float>(y + height);
}
