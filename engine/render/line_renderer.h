#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"

class FieldBinder;

/// A polyline through a list of world points.
class LineRenderer : public Component {
 public:
  /// The points, in world units.
  std::vector<Vec3> positions;
  /// Line width, world units.
  float width = 0.1f;
  Color color;
  std::shared_ptr<Material> material;
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;

  int positionCount() const { return static_cast<int>(positions.size()); }
  /// Grows (new points at the origin) or shrinks the list.
  void SetPositionCount(int count);
  /// An index outside the list is refused with a warning.
  void SetPosition(int index, Vec3 position);
  /// The point at index, or the origin outside the list.
  Vec3 GetPosition(int index) const;

  static void Fields(FieldBinder& f);
};
