/*
 * Judges by the environment alone and contacts no display; a variable set to nothing counts as
 * unset.
 */
#include "app/display.h"

#include <cstdlib>
#include <initializer_list>

bool DisplayAvailable() {
#ifdef __EMSCRIPTEN__
  return true;  // the page's canvas
#endif
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* v = std::getenv(name); v && *v) return true;
  return false;
}
