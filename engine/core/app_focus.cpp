/*
 * Holds one focus flag; a change is stored before the event runs, so handlers calling HasFocus
 * read the new state.
 */
#include "engine/core/app_focus.h"

namespace AppFocus {

namespace {
bool focused = true;
}  // namespace

Event<bool>& Changed() {
  static Event<bool> event;
  return event;
}

bool HasFocus() {
  return focused;
}

void Set(bool now) {
  if (now == focused) return;
  focused = now;
  Changed().Invoke(now);
}

}  // namespace AppFocus
