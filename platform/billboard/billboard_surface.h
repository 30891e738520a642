#pragma once
// A surface in a stage on which the billboard-ad service paints its pictures:
// a rectangle in the play plane, centred on its object and following its
// world position and scale. Scene files place it ("BillboardSurface").

#include "engine/core/component.h"
#include "engine/core/math.h"

class FieldBinder;

class BillboardSurface : public Component {
 public:
  /// Width and height, local units.
  Vec2 size{2, 1};

  void OnEnable() override;
  void OnDisable() override;

  /// The surface's corners in world space: bottom left, then top right.
  void WorldBounds(Vec2& min, Vec2& max) const;

  static void Fields(FieldBinder& f);
};
