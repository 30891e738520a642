#include "app/window/window_front_end.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/window/debug_window.h"
#include "app/window/feel_sounds.h"
#include "app/window/frame_drawer.h"
#include "app/window/letterbox.h"
#include "app/window/screenshot_writer.h"
#include "app/window/web_storage.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/sdl/sdl_audio_output.h"
#include "engine/core/app_focus.h"
#include "engine/core/engine.h"
#include "engine/input/pointer_input.h"
#include "engine/log/log.h"
#include "engine/render/screen.h"

namespace {

// A long stall (a dragged window, a breakpoint) counts as this much time.
constexpr double kMaxFrameSeconds = 0.25;

struct SdlWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  ~SdlWindow() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    // Counted: a caller that started video itself keeps it.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
};

// The window size: the default, shrunk to fit the display with its aspect.
void FitToDisplay(int& width, int& height) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
  float fit = std::min({1.0f, usable.w * 0.95f / width, usable.h * 0.95f / height});
  width = std::max(1, static_cast<int>(width * fit));
  height = std::max(1, static_cast<int>(height * fit));
}

bool OpenWindow(const WindowOptions& o, SdlWindow& w) {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as fingers
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
  int width = o.width, height = o.height;
  FitToDisplay(width, height);
  w.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w.window) return false;
  w.renderer =
      SDL_CreateRenderer(w.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!w.renderer) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
  return w.renderer != nullptr;
}

class WindowLoop {
 public:
  WindowLoop(const WindowOptions& o, const WindowHooks& h, SdlWindow& w)
      : options_(o),
        hooks_(h),
        sdl_(w),
        drawer_(w.renderer, o.ads),
        debug_(w.window, w.renderer, o.ads),
        shots_(o.screenshotDir, o.screenshotEvery, o.ads),
        audio_(AudioMixer::Current()) {
    PowerControls& power = drawer_.power();
    power.up = h.powerUp;
    power.down = h.powerDown;
    power.visible = h.powerUp || h.powerDown;
    shots_.ShowPowerControls(power.visible);
  }

  /// Runs the loop until the window closes or a hook ends it, paced to the
  /// engine's target frame rate.
  int Run();
  /// The loop in three steps, for a caller that drives the turns itself (the
  /// browser's frame callback): Begin once, Turn per frame until it returns
  /// false, End once.
  void Begin();
  bool Turn();
  void End();

 private:
  void Layout();
  void HandleEvent(const SDL_Event& e);
  void Press(float x, float y);
  void Move(float x, float y);
  void Release(float x, float y);
  /// Cancels the game's press when a screen has come over the game.
  void CancelCoveredPress();
  /// Sends a pointer event to the hook when there is one, else straight to the input.
  void Forward(const std::function<void(Vec2)>& hook, void (*direct)(Vec2), Vec2 at);
  void HandleKey(SDL_Keycode key, Uint16 modifiers);
  void SetPaused();
  void DrawFrame(double frameSeconds);
  GameStats Stats() const { return hooks_.stats ? hooks_.stats() : GameStats{}; }

  const WindowOptions& options_;
  const WindowHooks& hooks_;
  SdlWindow& sdl_;
  FrameDrawer drawer_;
  DebugWindow debug_;
  ScreenshotWriter shots_;
  SdlAudioOutput audio_;
  FeelSounds feel_;
  Letterbox box_;
  float pixelsPerPoint_ = 1;  // renderer pixels per window coordinate
  bool running_ = true;
  bool focused_ = true;
  bool minimised_ = false;
  bool paused_ = false;
  bool screenshotPending_ = false;
  SDL_FingerID finger_ = 0;
  bool fingerDown_ = false;
  // A press went to the game and has not ended (its release or cancel sent).
  bool gamePressed_ = false;
  Vec2 lastPointer_;
  std::int64_t loop_ = 0;
  double frequency_ = 1;
  Uint64 last_ = 0;
  Uint64 turnStarted_ = 0;
  double elapsed_ = 0;
};

void WindowLoop::Layout() {
  int outW = 1, outH = 1, winW = 1, winH = 1;
  SDL_GetRendererOutputSize(sdl_.renderer, &outW, &outH);
  SDL_GetWindowSize(sdl_.window, &winW, &winH);
  pixelsPerPoint_ = winW > 0 ? static_cast<float>(outW) / static_cast<float>(winW) : 1.0f;
  box_ = Letterbox::Fit(outW, outH, options_.width, options_.height);
  Screen::SetSize(box_.width, box_.height);
}

void WindowLoop::Press(float x, float y) {
  x *= pixelsPerPoint_;
  y *= pixelsPerPoint_;
  if (!box_.Contains(x, y)) return;  // the bars are not part of the game
  Vec2 at = box_.ToScreen(x, y);
  if (drawer_.HandlePress(at, box_.width, box_.height)) return;
  gamePressed_ = true;
  lastPointer_ = at;
  Forward(hooks_.press, &PointerInput::Press, at);
}

void WindowLoop::Move(float x, float y) {
  lastPointer_ = box_.ToScreen(x * pixelsPerPoint_, y * pixelsPerPoint_);
  Forward(hooks_.move, &PointerInput::Move, lastPointer_);
}

void WindowLoop::Release(float x, float y) {
  gamePressed_ = false;
  lastPointer_ = box_.ToScreen(x * pixelsPerPoint_, y * pixelsPerPoint_);
  Forward(hooks_.release, &PointerInput::Release, lastPointer_);
}

// The screen may come up during a frame (the game opens the rating dialog or
// shows an ad) or between frames (the ad service's own thread): checked
// before the events of a turn are read and before its frame is drawn, so
// that a release the player makes on that screen reaches the game after the
// cancel, and is ignored there.
void WindowLoop::CancelCoveredPress() {
  if (!gamePressed_ || !drawer_.CoversGame()) return;
  gamePressed_ = false;
  if (hooks_.cancel)
    hooks_.cancel(lastPointer_);
  else
    PointerInput::Cancel();
}

void WindowLoop::Forward(const std::function<void(Vec2)>& hook, void (*direct)(Vec2), Vec2 at) {
  if (hook)
    hook(at);
  else
    direct(at);
}

void WindowLoop::HandleKey(SDL_Keycode key, Uint16 modifiers) {
  switch (key) {
    case SDLK_ESCAPE:
      running_ = false;
      break;
    case SDLK_q:
      if (modifiers & KMOD_CTRL) running_ = false;
      break;
    case SDLK_F1:
      debug_.visible = !debug_.visible;
      break;
    case SDLK_F12:
      screenshotPending_ = true;
      break;
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
      if (hooks_.powerUp && !drawer_.CoversGame()) hooks_.powerUp();
      break;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      if (hooks_.powerDown && !drawer_.CoversGame()) hooks_.powerDown();
      break;
    default:
      break;
  }
}

void WindowLoop::SetPaused() {
  bool pause = !focused_ || minimised_;
  if (pause == paused_) return;
  paused_ = pause;
  audio_.Pause(pause);
  Debug::Log(pause ? "window: paused (focus lost)" : "window: resumed");
  if (Engine::Exists()) Engine::Get().SetApplicationPaused(pause);
  if (pause) WebStorage::SyncNow();
}

void WindowLoop::HandleEvent(const SDL_Event& e) {
  if (debug_.ProcessEvent(e)) return;
  const auto fx = [](auto v) { return static_cast<float>(v); };
  switch (e.type) {
    case SDL_QUIT:
      running_ = false;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focused_ = false;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused_ = true;
      AppFocus::Set(focused_);
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) minimised_ = true;
      if (e.window.event == SDL_WINDOWEVENT_RESTORED) minimised_ = false;
      // A page in a background tab (the browser build) is hidden, not minimised.
      if (e.window.event == SDL_WINDOWEVENT_HIDDEN) minimised_ = true;
      if (e.window.event == SDL_WINDOWEVENT_SHOWN) minimised_ = false;
      SetPaused();
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
        Press(fx(e.button.x), fx(e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) Move(fx(e.motion.x), fx(e.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
        Release(fx(e.button.x), fx(e.button.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Only the first finger down is the pointer; fingers are in 0..1 of the window.
      int winW = 1, winH = 1;
      SDL_GetWindowSize(sdl_.window, &winW, &winH);
      float x = e.tfinger.x * fx(winW), y = e.tfinger.y * fx(winH);
      if (e.type == SDL_FINGERDOWN && !fingerDown_) {
        fingerDown_ = true;
        finger_ = e.tfinger.fingerId;
        Press(x, y);
      } else if (fingerDown_ && e.tfinger.fingerId == finger_) {
        if (e.type == SDL_FINGERMOTION) Move(x, y);
        if (e.type == SDL_FINGERUP) {
          fingerDown_ = false;
          Release(x, y);
        }
      }
      break;
    }
    case SDL_KEYDOWN:
      if (!e.key.repeat) HandleKey(e.key.keysym.sym, e.key.keysym.mod);
      break;
    default:
      break;
  }
}

void WindowLoop::DrawFrame(double frameSeconds) {
  SDL_Renderer* r = sdl_.renderer;
  SDL_RenderSetViewport(r, nullptr);
  SDL_SetRenderDrawColor(r, 18, 22, 30, 255);  // the letterbox bars
  SDL_RenderClear(r);
  SDL_Rect viewport{box_.x, box_.y, box_.width, box_.height};
  SDL_RenderSetViewport(r, &viewport);
  drawer_.Draw(box_.width, box_.height);
  feel_.Follow(drawer_.art());
  if (paused_) {
    SdlCanvas canvas(r, box_.width, box_.height);
    canvas.FillRect({0, 0}, {static_cast<float>(box_.width), static_cast<float>(box_.height)},
                    Color{0, 0, 0, 0.35f});
    // White with a dark outline, as the game's own texts, so that it reads
    // over the light stages too.
    drawer_.scene().fonts().DrawOutlined(canvas, "Paused", {box_.width * 0.5f, box_.height * 0.5f},
                                         TextAnchor::MiddleCenter, box_.height / 14.0f,
                                         Color{1, 1, 1, 1}, Color{0.1f, 0.1f, 0.14f, 1},
                                         std::max(2.0f, box_.height / 320.0f));
  }
  SDL_RenderSetViewport(r, nullptr);
  debug_.Draw(Stats(), frameSeconds);
  SDL_RenderPresent(r);
  if (screenshotPending_) {
    screenshotPending_ = false;
    shots_.Resize(box_.width, box_.height);
    std::string path = shots_.WriteNow();
    if (!path.empty()) Debug::Log("window: screenshot " + path);
  }
}

void WindowLoop::Begin() {
  if (!options_.mute) audio_.Open();
  frequency_ = static_cast<double>(SDL_GetPerformanceFrequency());
  last_ = SDL_GetPerformanceCounter();
}

bool WindowLoop::Turn() {
  Engine& engine = Engine::Get();
  if (hooks_.onLoop) hooks_.onLoop(loop_);
  ++loop_;
  Layout();
  CancelCoveredPress();
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
  Uint64 now = SDL_GetPerformanceCounter();
  double dt = std::min(static_cast<double>(now - last_) / frequency_, kMaxFrameSeconds);
  last_ = now;
  elapsed_ += dt;
  // Paused, the engine is not stepped at all: game time, real-time waits
  // and the game's own time scale stay exactly as they were.
  if (!paused_) {
    engine.Frame(dt);
    shots_.Resize(box_.width, box_.height);
    shots_.AfterFrame();
  }
  CancelCoveredPress();
  DrawFrame(dt);
  if (hooks_.shouldStop && hooks_.shouldStop()) running_ = false;
  if (options_.seconds > 0 && elapsed_ >= options_.seconds) running_ = false;
  turnStarted_ = now;
  return running_;
}

void WindowLoop::End() {
  audio_.Close();
  WebStorage::SyncNow();
}

int WindowLoop::Run() {
  Begin();
  Engine& engine = Engine::Get();
  while (Turn()) {
    int fps = engine.targetFrameRate > 0 ? engine.targetFrameRate : 60;
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - turnStarted_) / frequency_;
    double wait = 1.0 / fps - spent;
    if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
  }
  End();
  // Screenshots every few seconds were asked for and stopped on a failed write.
  return shots_.failed() ? 1 : 0;
}

}  // namespace

#ifdef __EMSCRIPTEN__
int RunWindow(const WindowOptions& givenOptions, const WindowHooks& givenHooks) {
  // The browser calls one turn per animation frame. emscripten_set_main_loop
  // does not return: it leaves this call and its callers for good, and their
  // stack is the page's from then on, so what the loop uses is copied to the
  // heap and kept for the life of the page.
  struct Page {
    WindowOptions options;
    WindowHooks hooks;
    SdlWindow window;
    std::unique_ptr<WindowLoop> loop;
  };
  auto* page = new Page{givenOptions, givenHooks, {}, nullptr};
  if (!OpenWindow(page->options, page->window)) {
    std::fprintf(stderr, "fishfling: cannot open a window: %s\n", SDL_GetError());
    return 1;
  }
  page->loop = std::make_unique<WindowLoop>(page->options, page->hooks, page->window);
  page->loop->Begin();
  emscripten_set_main_loop_arg(
      [](void* turnPage) {
        WindowLoop& loop = *static_cast<Page*>(turnPage)->loop;
        WebStorage::SyncSoon();
        if (!loop.Turn()) {
          loop.End();
          emscripten_cancel_main_loop();
        }
      },
      page, 0, true);
  return 0;
}
#else
int RunWindow(const WindowOptions& options, const WindowHooks& hooks) {
  SdlWindow window;
  if (!OpenWindow(options, window)) {
    std::fprintf(stderr, "fishfling: cannot open a window: %s\n", SDL_GetError());
    return 1;
  }
  WindowLoop loop(options, hooks, window);
  return loop.Run();
}
#endif
