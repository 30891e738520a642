#pragma once
// SIGINT (Ctrl-C), SIGTERM and SIGHUP (the terminal closed) end a run the way
// closing its window does: the loop that drives the frames sees the request
// at its next turn, leaves, and the stores are closed as at any end. A second
// signal ends the process at once, as if none were caught. The handler only
// records the signal; the loops ask for it on the main thread.

/// Catches SIGINT, SIGTERM and SIGHUP from here on (a no-op in the browser build).
void CatchStopSignals();

/// The stop signal received since CatchStopSignals, or 0.
int StopSignal();

/// The one line that says a run was stopped by StopSignal(), and the exit
/// code a shell gives a process ended by it (128 + the signal's number).
int ReportStopSignal();
