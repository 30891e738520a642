/*
 * Derives the canvas scale and size from the current screen on each call, so a resize needs no
 * notice.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/fields/field_binder.h"
#include "engine/render/screen.h"

float Canvas::ScaleFactor() const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  // Blend in log space so that matching halfway treats doubling and halving alike.
  float logWidth = std::log2(static_cast<float>(Screen::Width()) / referenceResolution.x);
  float logHeight = std::log2(static_cast<float>(Screen::Height()) / referenceResolution.y);
  float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // A screen of 1440x1280 against 720x1280 has logs 1 and 0; matching halfway gives 2^0.5, about
  // 1.41.
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

// Dividing by the scale undoes it: 1440x2560 pixels at scale 2 are 720x1280 units.
Vec2 Canvas::Size() const {
  float s = ScaleFactor();
  return {static_cast<float>(Screen::Width()) / s, static_cast<float>(Screen::Height()) / s};
}

void Canvas::Fields(FieldBinder& f) {
  f.Field("referenceResolution", &Canvas::referenceResolution);
  f.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
  f.Field("sortingOrder", &Canvas::sortingOrder);
}
