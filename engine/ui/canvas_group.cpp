/*
 * Multiplies the clamped alphas of the enabled groups from an object up to its root, so 0.5 inside
 * 0.5 gives 0.25.
 */
#include "engine/ui/canvas_group.h"

#include <algorithm>

#include "engine/fields/field_binder.h"

float CanvasGroup::AlphaOf(const GameObject& object) {
  float alpha = 1;
  for (const GameObject* o = &object; o; o = o->parent())
    if (auto* group = o->GetComponent<CanvasGroup>(); group && group->enabled())
      alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
  return alpha;
}

void CanvasGroup::Fields(FieldBinder& f) {
  f.Field("alpha", &CanvasGroup::alpha);
  f.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}
