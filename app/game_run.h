#pragma once
// Runs the game scene: in the window when there is a display, else headless
// on a fixed clock with the autoplayer. Main thread.

#include "app/options.h"

/// Exit code of the run: 0, 1 (the game could not start), 2 (bad file).
int RunGame(const AppOptions& options);
