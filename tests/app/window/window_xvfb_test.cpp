#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/window/review_dialog.h"
#include "app/window/window_front_end.h"
#include "engine/input/pointer_input.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/ui_rect.h"
#include "game/fish_controller.h"
#include "platform/mediation/mediation_service.h"
#include "platform/review/review_service.h"
#include "platform/services/service_clock.h"
#include "testing/render_test_scene.h"
#include "tests/app/window/loaded_game.h"
#include "tests/app/window/temp_folder.h"
#include "tests/app/window/xvfb_display.h"

#if defined(FISHFLING_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// SDL's X11 video brings up system libraries (D-Bus, X extensions) that keep
// a few allocations for the life of the process, and leave them behind when
// SDL unloads them. So the test starts video itself, with leak checking off,
// and keeps it for the process; the window's own run is checked as usual
// (its start and stop of video are counted and leave the test's in place).
void StartVideoWithoutSystemLeakReports() {
#if defined(FISHFLING_ADDRESS_SANITIZER)
  __lsan_disable();
#endif
  SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
#if defined(FISHFLING_ADDRESS_SANITIZER)
  __lsan_enable();
#endif
}

constexpr const char* kTitle = "fishfling-xvfb-test";

// Remembers where each press, drag and release of the pointer landed.
class DragRecorder : public PointerHandler {
 public:
  std::vector<Vec2> downs, drags, ups;
  void OnPointerDown(const PointerEvent& e) override { downs.push_back(e.position); }
  void OnDrag(const PointerEvent& e) override { drags.push_back(e.position); }
  void OnPointerUp(const PointerEvent& e) override { ups.push_back(e.position); }
};

DragRecorder& AddInputSurface() {
  GameObject& ui = GameObject::Create("InputCanvas");
  ui.AddComponent<Canvas>().sortingOrder = 1;
  GameObject& surface = GameObject::Create("Surface", &ui);
  surface.AddComponent<UIRect>().Stretch();
  return surface.AddComponent<DragRecorder>();
}

bool Finished(pid_t pid, int& status) {
  return pid > 0 && waitpid(pid, &status, WNOHANG) == pid;
}

// An xdotool script that finds the test window and sends it a drag from one
// window pixel to another (y down) through a middle point, then F12.
std::string DragThenF12(Vec2 from, Vec2 via, Vec2 to) {
  auto move = [](Vec2 p) {
    return "xdotool mousemove --window \"$W\" " + std::to_string(static_cast<int>(p.x)) + " " +
           std::to_string(static_cast<int>(p.y)) + "\n";
  };
  return std::string("set -e\n") + "W=$(xdotool search --sync --onlyvisible --name '^" + kTitle +
         "$' | head -n1)\n" + move(from) + "sleep 0.3\nxdotool mousedown 1\nsleep 0.2\n" +
         move(via) + "sleep 0.2\n" + move(to) +
         "sleep 0.2\nxdotool mouseup 1\nsleep 0.3\nxdotool key F12\n";
}

int PngCount(const std::string& dir) {
  std::error_code ec;
  if (!std::filesystem::exists(dir, ec)) return 0;
  int n = 0;
  for (auto& entry : std::filesystem::directory_iterator(dir))
    n += entry.path().extension() == ".png";
  return n;
}

// Runs the window while a script drives it; the run ends once the script has
// finished and done says its effect is there, or once the script failed.
struct ScriptedRun {
  bool finished = false;
  int exitCode = -1;
  int Run(const WindowOptions& options, const std::string& script, std::function<bool()> done) {
    pid_t driver = -1;
    int status = 0;
    WindowHooks hooks;
    hooks.onLoop = [&](std::int64_t loop) {
      if (loop == 2) driver = SpawnProcess({"sh", "-c", script});
      if (!finished && Finished(driver, status)) {
        finished = true;
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
    };
    hooks.shouldStop = [&] { return finished && (exitCode != 0 || done()); };
    return RunWindow(options, hooks);
  }
};

class WindowUnderXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    display = Display();
    if (!display->ok()) GTEST_SKIP() << "Xvfb did not start";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    options.title = kTitle;
    options.mute = true;
    options.seconds = 60;  // a safety net; the tests end the run themselves
    options.screenshotDir = shots.path;
    StartVideoWithoutSystemLeakReports();
  }
  // SDL's connection goes before its display does: the next test of this
  // process starts a display of its own. Not under the leak checker: closing
  // the connection unloads the system libraries, whose kept allocations then
  // read as leaks (ctest runs each test in a process of its own there).
  void TearDown() override {
#if !defined(FISHFLING_ADDRESS_SANITIZER)
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
#endif
  }
  // A display of the test's own; under the leak checker, where SDL's video
  // stays connected for the process (see TearDown), one display for the
  // process, so that the next test of a directly run binary finds it alive.
  static std::shared_ptr<XvfbDisplay> Display() {
#if defined(FISHFLING_ADDRESS_SANITIZER)
    static const std::shared_ptr<XvfbDisplay> kept = std::make_shared<XvfbDisplay>();
    return kept;
#else
    return std::make_shared<XvfbDisplay>();
#endif
  }
  std::shared_ptr<XvfbDisplay> display;
  TempFolder shots;
  WindowOptions options;
};

TEST_F(WindowUnderXvfb, AScriptedDragReachesThePointerInScreenPixelsAndF12WritesAScreenshot) {
  Engine engine;
  RenderTestScene scene(engine);
  DragRecorder& recorder = AddInputSurface();
  // Window pixels (y down) of a 540 x 960 window; the game's screen has y up.
  ScriptedRun run;
  ASSERT_EQ(run.Run(options, DragThenF12({270, 600}, {250, 640}, {200, 720}),
                    [&] { return PngCount(shots.path) > 0; }),
            0);
  ASSERT_TRUE(run.finished) << "the xdotool script did not finish in time";
  ASSERT_EQ(run.exitCode, 0) << "the xdotool script failed";

  ASSERT_EQ(recorder.downs.size(), 1u);
  ASSERT_EQ(recorder.ups.size(), 1u);
  EXPECT_FALSE(recorder.drags.empty());
  EXPECT_NEAR(recorder.downs[0].x, 270, 2);
  EXPECT_NEAR(recorder.downs[0].y, 960 - 600, 2);
  EXPECT_NEAR(recorder.ups[0].x, 200, 2);
  EXPECT_NEAR(recorder.ups[0].y, 960 - 720, 2);
  EXPECT_EQ(PngCount(shots.path), 1);
}

TEST_F(WindowUnderXvfb, ADragOnTheGameLaunchesTheFishAndF12WritesAScreenshot) {
  LoadedGame game;
  ASSERT_FALSE(game.gm().IsLoading());
  const int jumps = game.gm().JumpCount;
  // Pull back down and to the left of the fish: it flies up and to the right.
  ScriptedRun run;
  ASSERT_EQ(run.Run(options, DragThenF12({270, 480}, {240, 540}, {200, 620}),
                    [&] { return PngCount(shots.path) > 0 && game.gm().JumpCount > jumps; }),
            0);
  ASSERT_TRUE(run.finished) << "the xdotool script did not finish in time";
  ASSERT_EQ(run.exitCode, 0) << "the xdotool script failed";
  EXPECT_EQ(game.gm().JumpCount, jumps + 1);
  EXPECT_EQ(PngCount(shots.path), 1);
}

TEST_F(WindowUnderXvfb, LosingFocusStopsTheGameAndRegainingItResumesItUntouched) {
  Engine engine;
  RenderTestScene scene(engine);
  Time::SetTimeScale(0.5f);  // the game's own slow motion must survive the pause
  std::int64_t framesAtPause = -1, framesAfterPause = -1;
  double gameTimeAtPause = -1, gameTimeAfterPause = -1;
  bool done = false;
  auto push = [](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
  };
  WindowHooks hooks;
  hooks.onLoop = [&](std::int64_t loop) {
    if (loop == 1) {  // the debug window draws through the paused and resumed frames
      SDL_Event f1{};
      f1.type = SDL_KEYDOWN;
      f1.key.keysym.sym = SDLK_F1;
      SDL_PushEvent(&f1);
    }
    if (loop == 5) push(SDL_WINDOWEVENT_FOCUS_LOST);
    if (loop == 6) {
      framesAtPause = Time::FrameCount();
      gameTimeAtPause = Time::GameTime();
    }
    if (loop == 20) {
      framesAfterPause = Time::FrameCount();
      gameTimeAfterPause = Time::GameTime();
      push(SDL_WINDOWEVENT_FOCUS_GAINED);
    }
    if (loop == 30) done = true;
  };
  hooks.shouldStop = [&] { return done; };
  ASSERT_EQ(RunWindow(options, hooks), 0);
  EXPECT_EQ(framesAfterPause, framesAtPause) << "no engine frame while paused";
  EXPECT_EQ(gameTimeAfterPause, gameTimeAtPause);
  EXPECT_GT(Time::FrameCount(), framesAfterPause) << "frames again after regaining focus";
  EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f);
}

void PushMouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = SDL_BUTTON_LMASK;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
  }
  SDL_PushEvent(&e);
}

void PushKey(SDL_Keycode key, Uint16 modifiers = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.keysym.mod = modifiers;
  SDL_PushEvent(&e);
}

TEST_F(WindowUnderXvfb, AClickInsideTheDebugWindowStaysThereAndTheNextDragReachesTheGame) {
  Engine engine;
  RenderTestScene scene(engine);
  DragRecorder& recorder = AddInputSurface();
  std::size_t downsAfterClick = 99;
  bool done = false;
  WindowHooks hooks;
  hooks.onLoop = [&](std::int64_t loop) {
    if (loop == 1) PushKey(SDLK_F1);
    // A quick click on the debug window (drawn from 8, 8), down and up in one frame.
    if (loop == 5) {
      PushMouse(SDL_MOUSEBUTTONDOWN, 100, 20);
      PushMouse(SDL_MOUSEBUTTONUP, 100, 20);
    }
    if (loop == 7) downsAfterClick = recorder.downs.size();
    // Right after it, a drag on the play area, far from the debug window.
    if (loop == 8) PushMouse(SDL_MOUSEBUTTONDOWN, 270, 600);
    if (loop == 9) PushMouse(SDL_MOUSEMOTION, 250, 650);
    if (loop == 10) PushMouse(SDL_MOUSEBUTTONUP, 230, 700);
    if (loop == 13) done = true;
  };
  hooks.shouldStop = [&] { return done; };
  ASSERT_EQ(RunWindow(options, hooks), 0);
  EXPECT_EQ(downsAfterClick, 0u) << "the click inside the debug window reached the game";
  ASSERT_EQ(recorder.downs.size(), 1u);
  EXPECT_NEAR(recorder.downs[0].y, 960 - 600, 2);
  EXPECT_FALSE(recorder.drags.empty()) << "the drag after the click was ignored";
  EXPECT_EQ(recorder.ups.size(), 1u);
}

TEST_F(WindowUnderXvfb, EscapeAndControlQEndTheRun) {
  for (auto keyPress : {std::pair<SDL_Keycode, Uint16>{SDLK_ESCAPE, 0},
                        std::pair<SDL_Keycode, Uint16>{SDLK_q, KMOD_LCTRL}}) {
    const SDL_Keycode key = keyPress.first;
    const Uint16 modifiers = keyPress.second;
    Engine engine;
    RenderTestScene scene(engine);
    std::int64_t loops = 0;
    WindowHooks hooks;
    hooks.onLoop = [&](std::int64_t loop) {
      loops = loop;
      if (loop == 3) PushKey(SDLK_q);  // a plain q does nothing
      if (loop == 6) PushKey(key, modifiers);
    };
    hooks.shouldStop = [&] { return loops >= 200; };  // a safety net
    ASSERT_EQ(RunWindow(options, hooks), 0);
    EXPECT_EQ(loops, 6) << "key " << key;
  }
}

TEST_F(WindowUnderXvfb, PowerKeysDoNotReachTheGameWhileTheRatingDialogCoversIt) {
  Engine engine;
  RenderTestScene scene(engine);
  ReviewProfile instant;
  instant.requestLatencySeconds = 0;
  ReviewService::Configure(instant);
  ReviewService::SetInteractive(true);
  ReviewManager manager;
  auto flow = manager.RequestReviewFlowAsync();
  ASSERT_TRUE(flow->IsDone());
  auto launch = manager.LaunchReviewFlowAsync(flow->GetResult());
  ASSERT_TRUE(ReviewService::DialogOpen());
  int ups = 0, downs = 0, underDialog = -1;
  bool done = false;
  WindowHooks hooks;
  hooks.powerUp = [&] { ++ups; };
  hooks.powerDown = [&] { ++downs; };
  hooks.onLoop = [&](std::int64_t loop) {
    if (loop == 3) {
      PushKey(SDLK_PLUS);
      PushKey(SDLK_MINUS);
    }
    if (loop == 5) {
      underDialog = ups + downs;
      // The dialog's close button (the screen has y up, the window y down).
      const Vec2 close = ReviewDialog::CloseButton(540, 960).center();
      PushMouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(close.x), static_cast<int>(960 - close.y));
      PushMouse(SDL_MOUSEBUTTONUP, static_cast<int>(close.x), static_cast<int>(960 - close.y));
    }
    if (loop == 7) PushKey(SDLK_PLUS);
    if (loop == 9) done = true;
  };
  hooks.shouldStop = [&] { return done; };
  ASSERT_EQ(RunWindow(options, hooks), 0);
  ReviewService::SetInteractive(false);
  EXPECT_EQ(underDialog, 0) << "a power key changed the power behind the dialog";
  EXPECT_FALSE(ReviewService::DialogOpen());
  EXPECT_TRUE(launch->IsDone());
  EXPECT_EQ(ups, 1) << "the key after the dialog reaches the game";
  EXPECT_EQ(downs, 0);
}

// A screen over the game, opened and closed by the test.
struct CoveringScreen {
  const char* what;
  std::function<void()> open, close;
};

void OpenRatingDialog() {
  ReviewProfile instant;
  instant.requestLatencySeconds = 0;
  ReviewService::Configure(instant);
  ReviewService::SetInteractive(true);
  static ReviewManager manager;
  auto flow = manager.RequestReviewFlowAsync();
  manager.LaunchReviewFlowAsync(flow->GetResult());
}

void CloseRatingDialog() {
  const Vec2 close = ReviewDialog::CloseButton(540, 960).center();
  PushMouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(close.x), static_cast<int>(960 - close.y));
  PushMouse(SDL_MOUSEBUTTONUP, static_cast<int>(close.x), static_cast<int>(960 - close.y));
}

MediationProfile InstantLongAds() {
  MediationProfile p;
  p.networks = {"NetA"};
  for (MediationFormatProfile* f : {&p.interstitial, &p.rewarded, &p.banner}) {
    f->loadLatencyMin = f->loadLatencyMax = 0.1;
    f->fillRate = 1.0;
  }
  p.fullscreenSeconds = 15;
  p.autoClose = false;
  return p;
}

void ShowInterstitial() {
  MediationService& ads = MediationService::Get();
  ads.LoadInterstitial("is1");
  ServiceClock::AdvanceBy(0.5);
  ads.ShowInterstitial("is1");
  ServiceClock::AdvanceBy(0.5);  // past its display latency
}

TEST_F(WindowUnderXvfb, ADragInProgressWhenAScreenComesOverTheGameLaunchesNothing) {
  const CoveringScreen screens[] = {
      {"the rating dialog", OpenRatingDialog, CloseRatingDialog},
      {"the mediation debugger", [] { MediationService::Get().ShowMediationDebugger(); },
       [] { MediationService::Get().HideMediationDebugger(); }},
      {"an interstitial", ShowInterstitial,
       [] { MediationService::Get().Screen().CloseFullscreenAd(); }},
  };
  for (const CoveringScreen& screen : screens) {
    SCOPED_TRACE(screen.what);
    MediationService::Configure(InstantLongAds());
    LoadedGame game;
    ASSERT_FALSE(game.gm().IsLoading());
    FishController& fish = *game.gm().fishController;
    const int jumps = game.gm().JumpCount;
    bool aimedBeforeTheScreen = false, covered = false, done = false;
    options.ads = &MediationService::Get().Screen();
    WindowHooks hooks;
    hooks.onLoop = [&](std::int64_t loop) {
      // Pull back down and to the left of the fish, as in a fling.
      if (loop == 3) PushMouse(SDL_MOUSEBUTTONDOWN, 270, 480);
      if (loop == 4) PushMouse(SDL_MOUSEMOTION, 240, 540);
      if (loop == 5) PushMouse(SDL_MOUSEMOTION, 200, 620);
      if (loop == 7) {
        aimedBeforeTheScreen = fish.inputLine->gameObject().activeSelf();
        screen.open();
      }
      // The player lets go on the screen over the game.
      if (loop == 9) PushMouse(SDL_MOUSEMOTION, 190, 640);
      if (loop == 10) PushMouse(SDL_MOUSEBUTTONUP, 190, 640);
      if (loop == 13) {
        covered = options.ads->IsDebuggerShown() || options.ads->IsShowingFullscreenAd() ||
                  ReviewService::DialogOpen();
        screen.close();
      }
      if (loop == 16) done = true;
    };
    hooks.shouldStop = [&] { return done; };
    ASSERT_EQ(RunWindow(options, hooks), 0);
    ReviewService::SetInteractive(false);
    EXPECT_TRUE(aimedBeforeTheScreen) << "the drag reached the game";
    EXPECT_TRUE(covered) << "the screen was up when the pointer was released";
    EXPECT_EQ(game.gm().JumpCount, jumps) << "the release on the screen flung the fish";
    EXPECT_FALSE(fish.isTouch);
    EXPECT_FALSE(fish.inputLine->gameObject().activeSelf()) << "the aim line is gone";
    EXPECT_EQ(fish.inputLine->positionCount(), 0);
  }
}

}  // namespace
