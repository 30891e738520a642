#pragma once
// The screen-space user interface: a Canvas spans the screen, UIRect places
// rectangles in it, UIText/UIImage/UIButton sit on those rectangles. Screen
// and canvas coordinates have x to the right and y up, origin bottom left.
// Main thread only.

#include "engine/core/component.h"
#include "engine/core/math.h"

class FieldBinder;

/// The root of a user interface. Canvas units are screen pixels divided by
/// ScaleFactor(), so a layout made for referenceResolution fits any screen.
class Canvas : public Component {
 public:
  /// The screen size, in pixels, the layout was made for.
  Vec2 referenceResolution{720, 1280};
  /// 0 scales with the screen width, 1 with its height, between blends the two.
  float matchWidthOrHeight = 0;
  /// Canvases with a higher order are drawn later and receive the pointer first.
  int sortingOrder = 0;

  /// Screen pixels per canvas unit.
  float ScaleFactor() const;
  /// The canvas size in canvas units.
  Vec2 Size() const;

  static void Fields(FieldBinder& f);
};
