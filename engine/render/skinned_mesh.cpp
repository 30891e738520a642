/*
 * Keeps blend-shape weights in a list that writing extends and reading leaves alone, and binds the
 * mesh's scene fields.
 */
#include "engine/render/skinned_mesh.h"

#include "engine/fields/field_binder.h"

void SkinnedMesh::SetBlendShapeWeight(int index, float weight) {
  if (index < 0) return;
  auto i = static_cast<std::size_t>(index);
  // Writing index 3 of an empty list makes four weights, the first three 0.
  if (i >= blendShapeWeights.size()) blendShapeWeights.resize(i + 1, 0.0f);
  blendShapeWeights[i] = weight;
}

float SkinnedMesh::GetBlendShapeWeight(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= blendShapeWeights.size()) return 0;
  return blendShapeWeights[static_cast<std::size_t>(index)];
}

void SkinnedMesh::Fields(FieldBinder& f) {
  f.Field("material", &SkinnedMesh::material);
  f.Field("bones", &SkinnedMesh::bones);
  f.Field("mesh", &SkinnedMesh::mesh);
  f.Field("blendShapeWeights", &SkinnedMesh::blendShapeWeights);
}
