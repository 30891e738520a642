#pragma once
// The F1 debug window (Dear ImGui): frame rate and time, the game's stage
// and counters, the time scale, haptic pulses, physics counts, the ads on
// screen and the last SDK log lines. Owns the ImGui context and its SDL
// platform and renderer backends. Main thread only.

#include <SDL.h>

#include <memory>

#include "app/window/game_stats.h"
#include "app/window/log_tail.h"
#include "engine/core/math.h"

struct ImGuiContext;
class ImGuiSdlRenderer;
class MediationScreen;

class DebugWindow {
 public:
  DebugWindow(SDL_Window* window, SDL_Renderer* renderer, MediationScreen* ads);
  ~DebugWindow();
  DebugWindow(const DebugWindow&) = delete;
  DebugWindow& operator=(const DebugWindow&) = delete;

  bool visible = false;

  /// Gives ImGui the event; true when the game should not get it: a press
  /// inside the window as last drawn, with the moves and the release that
  /// follow it, a wheel over the window, keys while ImGui has the keyboard.
  bool ProcessEvent(const SDL_Event& event);
  /// Builds and draws the window over the whole output when visible.
  /// frameSeconds is the last frame's real duration.
  void Draw(const GameStats& stats, double frameSeconds);

 private:
  bool Inside(float x, float y) const;

  ImGuiContext* context_ = nullptr;
  // The window's rectangle in window coordinates as last drawn.
  Vec2 rectMin_, rectMax_;
  bool shown_ = false;
  bool pressInside_ = false;
  std::unique_ptr<ImGuiSdlRenderer> renderer_;
  MediationScreen* ads_;
  LogTail sdkLog_;
  double smoothedFrame_ = 1.0 / 60;
};
