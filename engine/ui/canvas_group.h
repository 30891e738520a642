#pragma once

#include "engine/core/component.h"

class FieldBinder;

/// Fades a part of the user interface as one: everything drawn on its object
/// and below is drawn with its alpha multiplied by alpha (nested groups
/// multiply). With blocksRaycasts false the part takes no presses.
class CanvasGroup : public Component {
 public:
  /// 0 (invisible) to 1 (as drawn).
  float alpha = 1;
  bool blocksRaycasts = true;

  /// The product of the alphas of the active groups on object and above it.
  static float AlphaOf(const GameObject& object);

  static void Fields(FieldBinder& f);
};
