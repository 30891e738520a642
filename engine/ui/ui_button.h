#pragma once

#include "engine/core/event.h"
#include "engine/ui/pointer_handler.h"

class FieldBinder;

/// Runs onClick when a press on its object's UIRect is released inside it.
class UIButton : public PointerHandler {
 public:
  StaticEvent onClick;
  /// A button that is not interactable ignores the pointer.
  bool interactable = true;

  void OnPointerUp(const PointerEvent& e) override;
  /// Runs onClick as a click would (for the autoplayer and tests).
  void Click();

  static void Fields(FieldBinder& f);
};
