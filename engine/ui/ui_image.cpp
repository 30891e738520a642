/*
 * Binds the image's colour and asset name to field names.
 */
#include "engine/ui/ui_image.h"

#include "engine/fields/field_binder.h"

void UIImage::Fields(FieldBinder& f) {
  f.Field("color", &UIImage::color);
  f.Field("image", &UIImage::image);
}
