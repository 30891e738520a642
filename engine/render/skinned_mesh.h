#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"

class FieldBinder;

/// A deformable mesh: drawn over its bones with a material, shaped further
/// by blend-shape weights (0 to 100 each).
class SkinnedMesh : public Component {
 public:
  std::shared_ptr<Material> material;
  /// The transforms the mesh is skinned over, in bone order.
  std::vector<Handle<Transform>> bones;
  /// Name of the mesh the drawing code outlines (e.g. "fish", "tongs").
  std::string mesh;
  std::vector<float> blendShapeWeights;

  /// Sets weight i, growing the list (with zeros) when needed; negative i is ignored.
  void SetBlendShapeWeight(int index, float weight);
  /// Weight i, or 0 when it was never set.
  float GetBlendShapeWeight(int index) const;

  static void Fields(FieldBinder& f);
};
