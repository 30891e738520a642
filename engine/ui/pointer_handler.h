#pragma once
// The pointer as UI components receive it. A component derived from
// PointerHandler on an object with a UIRect gets the presses that land in
// that rectangle, then every move and the release (or the cancel) of the same press, on the
// main thread, in the frame's input phase (before Update). The input module
// (engine/input) routes the pointer onto these handlers; the UI knows nothing
// of where the events come from.

#include "engine/core/component.h"
#include "engine/core/math.h"

/// One pointer event, in screen pixels (x right, y up).
struct PointerEvent {
  Vec2 position;
  /// Where the press that this event belongs to began.
  Vec2 pressPosition;
  /// Movement since the previous event of the press.
  Vec2 delta;
};

class PointerHandler : public Component {
 public:
  virtual void OnPointerDown(const PointerEvent&) {}
  /// The pointer moved while pressed (wherever it is now).
  virtual void OnDrag(const PointerEvent&) {}
  /// The press ended (wherever the pointer is now).
  virtual void OnPointerUp(const PointerEvent&) {}
  /// The press was taken away (a screen came over the game): it ends here,
  /// with no release, at the pointer's last position.
  virtual void OnPointerCancel(const PointerEvent&) {}
};
