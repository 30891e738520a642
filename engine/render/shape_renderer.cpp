/*
 * Binds ShapeRenderer's scene-file keys to its members; shape is an enumeration, so its binding
 * needs the FieldCodec from render_fields.h.
 */
#include "engine/render/shape_renderer.h"

#include "engine/fields/field_binder.h"
#include "engine/render/render_fields.h"

void ShapeRenderer::Fields(FieldBinder& f) {
  f.Field("shape", &ShapeRenderer::shape);
  f.Field("size", &ShapeRenderer::size);
  f.Field("radius", &ShapeRenderer::radius);
  f.Field("points", &ShapeRenderer::points);
  f.Field("offset", &ShapeRenderer::offset);
  f.Field("material", &ShapeRenderer::material);
  f.Field("sortingLayerName", &ShapeRenderer::sortingLayerName);
  f.Field("sortingOrder", &ShapeRenderer::sortingOrder);
}
