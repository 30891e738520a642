#pragma once
// Whether the app has the focus (the window is the one the user works in).
// The front end reports changes; components that react to them subscribe to
// Changed (and unsubscribe before they go). Main thread only.

#include "engine/core/event.h"

namespace AppFocus {

/// Runs with the new state each time the focus is lost or regained.
Event<bool>& Changed();
/// True unless the front end has reported that the focus is lost.
bool HasFocus();
/// Reports the focus state; a report that changes nothing runs nothing.
void Set(bool focused);

}  // namespace AppFocus
