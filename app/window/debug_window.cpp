/*
 * Runs a Dear ImGui window of live game, physics, ad and SDK log readings over the game, and
 * decides which input events belong to it. Draw records the window's rectangle, and ProcessEvent
 * tests the mouse against that rectangle from the last drawn frame. ImGui works on one global
 * current context, so the methods that call into it select their own first.
 */
#include "app/window/debug_window.h"

#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <string>

#include "app/window/imgui_sdl_renderer.h"
#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"
#include "platform/haptics/haptics.h"
#include "platform/mediation/mediation_screen.h"

DebugWindow::DebugWindow(SDL_Window* window, SDL_Renderer* renderer, MediationScreen* ads)
    : ads_(ads) {
  context_ = ImGui::CreateContext();
  // CreateContext makes the new context current only when there is none yet, so it is selected
  // explicitly before the setup below.
  ImGui::SetCurrentContext(context_);
  ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini next to the player's files
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForSDLRenderer(window);
  renderer_ = std::make_unique<ImGuiSdlRenderer>(renderer);
}

// Tears down in reverse order of the constructor: the renderer and the SDL backend go while their
// context still exists and is current.
DebugWindow::~DebugWindow() {
  ImGui::SetCurrentContext(context_);
  renderer_.reset();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(context_);
}

bool DebugWindow::Inside(float x, float y) const {
  return shown_ && x >= rectMin_.x && y >= rectMin_.y && x < rectMax_.x && y < rectMax_.y;
}

// Returns true when the event belongs to the window and false when the game may have it. ImGui
// sees each event either way, so its own input state stays up to date while the window is hidden.
bool DebugWindow::ProcessEvent(const SDL_Event& event) {
  ImGui::SetCurrentContext(context_);
  ImGui_ImplSDL2_ProcessEvent(&event);
  if (!visible) {
    pressInside_ = false;
    return false;
  }
  // Where the window was last drawn decides, not ImGui's wish to capture
  // (updated only once a frame, so a quick click slipped through, and it
  // could stay set after the click and swallow the game's drags).
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (!Inside(static_cast<float>(event.button.x), static_cast<float>(event.button.y)))
        return false;
      pressInside_ = true;
      return true;
    case SDL_MOUSEMOTION:
      // The press decides for the whole drag: one begun inside stays with the window even when the
      // pointer leaves it, and one begun outside stays with the game when it crosses the window.
      return pressInside_;
    case SDL_MOUSEBUTTONUP: {
      bool mine = pressInside_;
      pressInside_ = false;
      return mine;
    }
    case SDL_MOUSEWHEEL: {
      int x = 0, y = 0;
      // The wheel is judged by where the pointer is now, asked of SDL directly.
      SDL_GetMouseState(&x, &y);
      return Inside(static_cast<float>(x), static_cast<float>(y));
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
      return ImGui::GetIO().WantCaptureKeyboard;
    default:
      return false;
  }
}

void DebugWindow::Draw(const GameStats& stats, double frameSeconds) {
  // A running average that takes a tenth of each new difference: from 16 ms, one frame of 36 ms
  // moves it to 18. It also runs while hidden, so the figures are current when the window opens.
  smoothedFrame_ += (frameSeconds - smoothedFrame_) * 0.1;
  if (!visible) return;
  ImGui::SetCurrentContext(context_);
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
  // Height 0 lets ImGui fit the window to its content.
  ImGui::SetNextWindowSize(ImVec2(340, 0), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowBgAlpha(0.85f);
  bool open = ImGui::Begin("fishfling debug (F1)", &visible);
  ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
  rectMin_ = {pos.x, pos.y};
  rectMax_ = {pos.x + size.x, pos.y + size.y};
  // Begin clears visible when the title bar's close button is clicked, so this is read after it.
  shown_ = visible;
  if (open) {
    double ms = smoothedFrame_ * 1000;
    ImGui::Text("%.0f fps   %.2f ms/frame", smoothedFrame_ > 0 ? 1.0 / smoothedFrame_ : 0.0, ms);
    ImGui::Separator();
    ImGui::Text("stage %d%s", stats.currentStage, stats.isHell ? " (hell)" : "");
    ImGui::Text("jumps %d   deaths %d", stats.jumpCount, stats.deathCount);
    // Printed unformatted, so a percent sign in the note is not taken as a format.
    if (!stats.note.empty()) ImGui::TextUnformatted(stats.note.c_str());
    ImGui::Text("time scale %.2f   game time %.1f s", Time::TimeScale(), Time::GameTime());
    ImGui::Text("haptic pulses %d", Haptics::PulseCount());
    if (auto* physics = Engine::Get().FindSystem<PhysicsWorld>()) {
      PhysicsStats p = physics->Stats();
      ImGui::Text("bodies %d  colliders %d  joints %d  contacts %d", p.bodies, p.colliders,
                  p.joints, p.touchingContacts);
    }
    if (ads_) {
      auto ad = ads_->ShowingFullscreenAd();
      if (ad)
        ImGui::Text("ad on screen: %s (%s), %.1f s left",
                    std::string(AdFormatLabel(ad->format)).c_str(), ad->networkName.c_str(),
                    ad->secondsLeft);
      else
        ImGui::TextUnformatted("no fullscreen ad");
      ImGui::Text("banners shown %d", static_cast<int>(ads_->Banners().size()));
    }
    ImGui::Separator();
    ImGui::TextUnformatted("SDK log");
    for (const std::string& line : sdkLog_.Lines()) ImGui::TextWrapped("%s", line.c_str());
  }
  // Needed even when Begin returned false for a collapsed window, as ImGui pairs each Begin with
  // an End.
  ImGui::End();
  ImGui::Render();
  renderer_->Render(ImGui::GetDrawData());
}
