#pragma once
// Puts the SDK's static state back to how a fresh process has it: nothing
// initialised, no ad units, no handlers on the SDK's own events, consent as
// at start, the keys to be read again, and the bootstrap's and the event tracker's
// start-up calls registered for the next first scene.
//
// For test fixtures, which run many tests in one process while each test
// expects a process of its own; the app never calls it. Main thread, with no
// SDK work pending on other threads.

namespace Brindlo {

void ResetSdkState();

}  // namespace Brindlo
