#pragma once

#include <string>

#include "engine/core/component.h"

class FieldBinder;

/// Puts the mesh on its object (a 3D text, or a filled shape) into a drawing
/// layer when the object starts.
class SortingLayerInMeshRenderer : public Component {
 public:
  std::string sortingLayerName;
  int sortingOrder = 0;

  static void Fields(FieldBinder& f);

  void Start() override;
};
