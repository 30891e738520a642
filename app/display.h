#pragma once

/// True when a window can be opened: an X11 (DISPLAY) or Wayland
/// (WAYLAND_DISPLAY) display is named in the environment.
bool DisplayAvailable();
