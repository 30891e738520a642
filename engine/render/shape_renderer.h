#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"

class FieldBinder;

/// Which outline a ShapeRenderer fills.
enum class ShapeKind {
  Collider,  ///< the collider on the same object (box, circle, capsule or polygon)
  Box,
  Circle,
  Polygon,
};

/// Fills a shape in the play plane with a material's colour. The shape is in
/// the object's local space and follows its world pose and scale.
class ShapeRenderer : public Component {
 public:
  ShapeKind shape = ShapeKind::Collider;
  /// Box width and height, local units.
  Vec2 size{1, 1};
  /// Circle radius, local units.
  float radius = 0.5f;
  /// Polygon corners in order, local units.
  std::vector<Vec2> points;
  /// Offset of the shape from the object's origin, local units.
  Vec2 offset;
  std::shared_ptr<Material> material;
  std::string sortingLayerName = "Default";
  /// Higher draws later (on top) within a layer.
  int sortingOrder = 0;

  /// The colour to draw with: the material's, or white without one.
  Color DrawColor() const { return material ? material->color : Color{}; }

  static void Fields(FieldBinder& f);
};
