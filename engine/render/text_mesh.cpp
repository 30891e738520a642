/*
 * Binds TextMesh's scene-file keys to its members; render_fields.h supplies the codec that reads
 * anchor from a name such as "UpperLeft".
 */
#include "engine/render/text_mesh.h"

#include "engine/fields/field_binder.h"
#include "engine/render/render_fields.h"

void TextMesh::Fields(FieldBinder& f) {
  f.Field("text", &TextMesh::text);
  f.Field("fontSize", &TextMesh::fontSize);
  f.Field("characterSize", &TextMesh::characterSize);
  f.Field("color", &TextMesh::color);
  f.Field("anchor", &TextMesh::anchor);
  f.Field("sortingLayerName", &TextMesh::sortingLayerName);
  f.Field("sortingOrder", &TextMesh::sortingOrder);
}
