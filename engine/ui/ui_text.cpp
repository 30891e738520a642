/*
 * Binds the text and its layout settings to field names through which a FieldBinder reaches them.
 */
#include "engine/ui/ui_text.h"

#include "engine/fields/field_binder.h"
#include "engine/render/render_fields.h"

void UIText::Fields(FieldBinder& f) {
  f.Field("text", &UIText::text);
  f.Field("fontSize", &UIText::fontSize);
  f.Field("color", &UIText::color);
  f.Field("alignment", &UIText::alignment);
  f.Field("lineSpacing", &UIText::lineSpacing);
}
