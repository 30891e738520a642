#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect.h"

class Canvas;
class FieldBinder;

/// A rectangle of the user interface, placed in its parent's rectangle (the
/// nearest ancestor with a UIRect or a Canvas; the whole screen without one).
/// The anchors are fractions of the parent rectangle; with both anchors equal
/// sizeDelta is the size, with them apart it is added to the anchored span.
/// The object's local scale (x, y) scales the rectangle about its pivot.
class UIRect : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  /// Offset of the pivot from its anchored point, canvas units.
  Vec2 anchoredPosition;
  Vec2 sizeDelta{100, 100};
  /// The point of the rectangle (fractions of its size) that is placed.
  Vec2 pivot{0.5f, 0.5f};

  /// The rectangle in canvas units.
  Rect CanvasRect() const;
  /// The rectangle in screen pixels (x right, y up).
  Rect ScreenRect() const;
  bool ContainsScreenPoint(Vec2 px) const { return ScreenRect().Contains(px); }
  /// The canvas this rectangle belongs to, or null.
  Canvas* canvas() const;

  /// Anchors at the parent's corners with no margin: fills the parent.
  void Stretch();

  static void Fields(FieldBinder& f);
};
