#include "engine/ui/ui_text.h"

#include "engine/render/render_fields.h"
#include "engine/resources/field_binder.h"

void UIText::Fields(FieldBinder& f) {
  f.Field("text", &UIText::text);
  f.Field("fontSize", &UIText::fontSize);
  f.Field("color", &UIText::color);
  f.Field("alignment", &UIText::alignment);
  f.Field("lineSpacing", &UIText::lineSpacing);
}
