#pragma once
// Render state of the engine: plain components and assets that the drawing
// code reads. Nothing here draws; main thread only.

#include <memory>
#include <string>

#include "engine/core/math.h"

class FieldBinder;

/// A shared drawing asset. Objects hold it through std::shared_ptr, so a
/// colour change recolours every object that uses the material.
class Material {
 public:
  Material() = default;
  explicit Material(std::string name_, Color color_ = {}) : name(std::move(name_)), color(color_) {}

  /// The asset name that scene files refer to.
  std::string name;
  Color color;
  /// Optional image the drawing code maps onto the shape (empty: flat colour).
  std::string texture;

  /// For the "materials" section of scene files: {"color": ..., "texture": ...}.
  static void Fields(FieldBinder& f);
};
