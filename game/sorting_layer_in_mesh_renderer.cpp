/*
 * Copies the layer name and order to the renderer on the same object, once, at start.
 */
#include "game/sorting_layer_in_mesh_renderer.h"

#include "engine/fields/field_binder.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/text_mesh.h"

void SortingLayerInMeshRenderer::Fields(FieldBinder& f) {
  f.Field("sortingLayerName", &SortingLayerInMeshRenderer::sortingLayerName);
  f.Field("sortingOrder", &SortingLayerInMeshRenderer::sortingOrder);
}

void SortingLayerInMeshRenderer::Start() {
  // The text is looked up first, so an object with both gets only its text changed, and one with
  // neither is left alone.
  if (auto* text = GetComponent<TextMesh>()) {
    text->sortingLayerName = sortingLayerName;
    text->sortingOrder = sortingOrder;
  } else if (auto* shape = GetComponent<ShapeRenderer>()) {
    shape->sortingLayerName = sortingLayerName;
    shape->sortingOrder = sortingOrder;
  }
}
