#pragma once
// Runs the game scene: in the window when there is a display, else headless
// on a fixed clock with the autoplayer. Main thread.

#include "app/options.h"
#include "app/window/window_front_end.h"

/// Exit code of the run: 0, 1 (the game could not start), 2 (bad file).
int RunGame(const AppOptions& options);

/// The window's options from the command line: mute, seconds, the screenshot
/// flags (F12 writes into --screenshot-dir, else <data dir>/screenshots), and
/// the mediation service's screen for the ads.
WindowOptions WindowOptionsFrom(const AppOptions& options);
