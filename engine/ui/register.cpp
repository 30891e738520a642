/*
 * Enters the UI component types in the given registry, each under a string that is written out
 * separately from the class name it matches.
 */
#include "engine/ui/register.h"

#include "engine/resources/component_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"

void RegisterUiComponents(ComponentRegistry& r) {
  r.Register<Canvas>("Canvas");
  r.Register<CanvasGroup>("CanvasGroup");
  r.Register<UIRect>("UIRect");
  r.Register<UIText>("UIText");
  r.Register<UIImage>("UIImage");
  r.Register<UIButton>("UIButton");
}
