/*
 * Binds a material's colour and texture to scene-file keys; its name is not bound here.
 */
#include "engine/render/material.h"

#include "engine/fields/field_binder.h"

void Material::Fields(FieldBinder& f) {
  f.Field("color", &Material::color);
  f.Field("texture", &Material::texture);
}
