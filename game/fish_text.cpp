/*
 * Ties the sign's text and font size to named fields.
 */
#include "game/fish_text.h"

#include "engine/fields/field_binder.h"

void FishText::Fields(FieldBinder& f) {
  f.Field("fishText", &FishText::fishText);
  f.Field("FontSize", &FishText::FontSize);
}
