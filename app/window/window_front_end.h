#pragma once
// The window front end: a resizable portrait window (540 x 960 by default)
// that shows the game letterboxed to its aspect, feeds the mouse and the
// first touch to PointerInput (a press in progress when a screen comes over
// the game, an ad or the rating dialog, is cancelled, as a phone does when a
// system window takes the touch), plays the mixer on the sound device, pauses
// (stops stepping the engine, so no game state changes) while the window has
// lost focus or is minimised, toggles the debug window with F1 and writes a
// screenshot with F12. Esc, Ctrl+Q and the window's close button end the run
// (the caller then closes the stores). The engine frames run on real frame times.
// Call on the main thread with the engine (and its scene) set up.
//
//   if (DisplayAvailable()) return RunWindow(windowOptions, hooks);

#include <cstdint>
#include <functional>
#include <string>

#include "app/window/game_stats.h"
#include "engine/core/math.h"

class MediationScreen;

struct WindowOptions {
  int width = 540;
  int height = 960;
  std::string title = "fishfling";
  bool mute = false;
  /// Stop after this many seconds of real time; 0: no limit.
  double seconds = 0;
  /// Where F12 (and --screenshot-every) write PNGs.
  std::string screenshotDir = "screenshots";
  /// Also write a PNG every this many seconds; 0: only on F12.
  double screenshotEvery = 0;
  /// The ads to draw over the game (borrowed); null: none.
  MediationScreen* ads = nullptr;
};

struct WindowHooks {
  /// After each engine frame: true ends the run (--until-stage and the like).
  std::function<bool()> shouldStop;
  /// The game's counters for the debug window.
  std::function<GameStats()> stats;
  /// Keys + and - (the on-screen controls are the scene's own UI buttons).
  std::function<void()> powerUp;
  std::function<void()> powerDown;
  /// Where the pointer events of the window go (screen pixels, y up); unset:
  /// straight to PointerInput. The game routes them through its recorder.
  std::function<void(Vec2)> press, move, release;
  /// The press in progress was taken by a screen over the game (at the
  /// pointer's last position); unset: straight to PointerInput.
  std::function<void(Vec2)> cancel;
  /// At the start of each loop turn, before the events are read.
  std::function<void(std::int64_t loop)> onLoop;
};

/// Runs the window until it is closed or a hook or the time limit ends the
/// run. Returns 0, or 1 when no window could be opened (one line on stderr).
int RunWindow(const WindowOptions& options, const WindowHooks& hooks = {});
