/*
 * Turns a release inside the button's rectangle into a click.
 */
#include "engine/ui/ui_button.h"

#include "engine/fields/field_binder.h"
#include "engine/ui/ui_rect.h"

void UIButton::OnPointerUp(const PointerEvent& e) {
  if (!interactable) return;
  // Without a UIRect no release counts. Click itself does not test interactable.
  UIRect* rect = GetComponent<UIRect>();
  if (rect && rect->ContainsScreenPoint(e.position)) Click();
}

void UIButton::Click() {
  onClick.Invoke();
}

void UIButton::Fields(FieldBinder& f) {
  f.Field("interactable", &UIButton::interactable);
}
