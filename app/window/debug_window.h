#pragma once
// The F1 debug window (Dear ImGui): frame rate and time, the game's stage
// and counters, the time scale, haptic pulses, physics counts, the ads on
// screen and the last SDK log lines. Owns the ImGui context and its SDL
// platform and renderer backends. Main thread only.

#include <SDL.h>

#include <memory>

#include "app/window/game_stats.h"
#include "app/window/log_tail.h"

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

  /// Gives ImGui the event; true when ImGui wants the mouse or keyboard for it
  /// (the game should not get it).
  bool ProcessEvent(const SDL_Event& event);
  /// Builds and draws the window over the whole output when visible.
  /// frameSeconds is the last frame's real duration.
  void Draw(const GameStats& stats, double frameSeconds);

 private:
  ImGuiContext* context_ = nullptr;
  std::unique_ptr<ImGuiSdlRenderer> renderer_;
  MediationScreen* ads_;
  LogTail sdkLog_;
  double smoothedFrame_ = 1.0 / 60;
};
