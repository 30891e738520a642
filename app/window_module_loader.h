#pragma once
// Opens the window module (app/window_module/window_module_api.h) from
// beside the executable on first use and keeps it for the process. Main
// thread.
//
//   std::string error;
//   const WindowModuleApi* window = LoadWindowModule(error);
//   if (!window) { std::fprintf(stderr, "fishfling: %s\n", error.c_str()); return 1; }
//   return window->runWindow(options, hooks);

#include <string>

#include "app/window_module/window_module_api.h"

/// The module's table; null with error (one line naming the file and what is
/// wrong) when it is missing, cannot be loaded or is not this build's.
const WindowModuleApi* LoadWindowModule(std::string& error);

/// For a run that draws (a window or screenshots) loads the module into
/// drawing; false, after printing the error line, when it cannot. A run that
/// draws nothing leaves drawing null.
bool LoadWindowModuleIfDrawing(bool draws, const WindowModuleApi*& drawing);
