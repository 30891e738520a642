#include "app/game_run.h"

#include <cstdio>
#include <filesystem>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <string>

#include "app/autoplay/autoplayer.h"
#include "app/autoplay/game_session.h"
#include "app/autoplay/pointer_feed.h"
#include "app/services.h"
#include "app/window/display.h"
#include "app/window/screenshot_writer.h"
#include "app/window/window_front_end.h"
#include "engine/core/engine.h"
#include "game/fish_controller.h"
#include "game/game_manager.h"
#include "game/game_random.h"
#include "platform/mediation/mediation_service.h"

namespace {

constexpr double kHeadlessFrame = 1.0 / 60.0;
// A headless run without --seconds ends after this much simulated time (a
// stage asked for by --until-stage that is not reached by then is an error).
constexpr double kHeadlessDefaultSeconds = 600;

// The run has a goal of its own: a stage to reach or the hell route.
bool HasGoal(const AppOptions& options) {
  return options.untilStage >= 0 || options.route == AutoplayRoute::Hell;
}

bool GoalReached(const AppOptions& options) {
  return HasGoal(options) && AutoplayFinished();
}

GameStats CurrentStats() {
  GameStats stats;
  if (GameManager* gm = GameManager::inst.Get()) {
    stats.currentStage = gm->CurrentStage;
    stats.jumpCount = gm->JumpCount;
    stats.deathCount = gm->DeathCount;
    stats.isHell = gm->isHell;
  }
  return stats;
}

int RunHeadless(const AppOptions& options) {
  Engine& engine = Engine::Get();
  std::unique_ptr<ScreenshotWriter> shots;
  if (!options.screenshotDir.empty())
    shots = std::make_unique<ScreenshotWriter>(options.screenshotDir, options.screenshotEvery,
                                               &MediationService::Get().Screen());
  // Screenshots show what the window shows, the power controls included.
  if (shots) shots->ShowPowerControls(true);
  const double limit = options.seconds > 0 ? options.seconds : kHeadlessDefaultSeconds;
  while (!GoalReached(options)) {
    if (engine.time().realtime >= limit - 1e-9) {
      if (!HasGoal(options) || options.seconds > 0) return 0;
      if (options.untilStage >= 0)
        std::fprintf(stderr, "fishfling: stage %d not reached in %.0f s of play\n",
                     options.untilStage, limit);
      else
        std::fprintf(stderr, "fishfling: the hell ending was not reached in %.0f s of play\n",
                     limit);
      return 1;
    }
    engine.Frame(kHeadlessFrame);
    if (shots) shots->AfterFrame();
  }
  return 0;
}

/// The window's options from the command line: mute, seconds, the screenshot
/// flags (F12 writes into --screenshot-dir, else <data dir>/screenshots), and
/// the mediation service's screen for the ads.
WindowOptions WindowOptionsFrom(const AppOptions& o) {
  WindowOptions w;
  w.mute = o.mute;
  w.seconds = o.seconds;
  w.screenshotEvery = o.screenshotEvery;
  if (!o.screenshotDir.empty())
    w.screenshotDir = o.screenshotDir;
  else if (!o.dataDir.empty())
    w.screenshotDir = (std::filesystem::path(o.dataDir) / "screenshots").string();
  w.ads = &MediationService::Get().Screen();
  return w;
}

int RunInWindow(const AppOptions& options) {
  WindowHooks hooks;
  hooks.shouldStop = [&options] { return GoalReached(options); };
  hooks.stats = CurrentStats;
  hooks.powerUp = [] {
    if (GameManager* gm = GameManager::inst.Get(); gm && gm->fishController)
      gm->fishController->PowerUp();
  };
  hooks.powerDown = [] {
    if (GameManager* gm = GameManager::inst.Get(); gm && gm->fishController)
      gm->fishController->PowerDown();
  };
  hooks.press = [](Vec2 at) { PointerFeed::Press(at); };
  hooks.move = [](Vec2 at) { PointerFeed::Move(at); };
  hooks.release = [](Vec2 at) { PointerFeed::Release(at); };
#if defined(__SANITIZE_ADDRESS__)
  // Sanitizer builds: the display drivers SDL loads keep allocations past
  // their unloading; what the window allocates is left out of the leak check
  // (headless runs and the tests still check everything of ours).
  __lsan_disable();
  int code = RunWindow(WindowOptionsFrom(options), hooks);
  __lsan_enable();
  return code;
#else
  return RunWindow(WindowOptionsFrom(options), hooks);
#endif
}

}  // namespace

int RunGame(const AppOptions& given) {
  AppOptions options = given;
  const bool window = !options.headless && DisplayAvailable();
  if (!options.headless && !window) {
    std::printf("fishfling: no display found; playing headless with the autoplayer\n");
    options.headless = true;
    options.autoplay = true;
  }

  std::string error;
  if (!ConfigureServices(options, window, error)) {
    std::fprintf(stderr, "fishfling: %s\n", error.c_str());
    return 2;
  }
  int code = 0;
  {
    Engine engine;
    GameSession session;
    if (!session.Load(GameSession::DefaultScenePath(), error)) {
      std::fprintf(stderr, "fishfling: %s\n", error.c_str());
      ShutdownServices();
      return 1;
    }
    GameRandom::Seed(options.seed);
    engine.NotifySceneLoaded(*session.scene());
    if (options.autoplay || !options.replayFile.empty() || !options.recordFile.empty()) {
      AutoplayOptions autoplay;
      autoplay.drive = options.autoplay && options.replayFile.empty();
      autoplay.untilStage = options.untilStage;
      autoplay.route = options.route;
      autoplay.recordPath = options.recordFile;
      autoplay.replayPath = options.replayFile;
      autoplay.seed = options.seed;
      if (!InstallAutoplayer(autoplay, error)) {
        std::fprintf(stderr, "fishfling: %s\n", error.c_str());
        ShutdownServices();
        return 2;
      }
    }
    code = window ? RunInWindow(options) : RunHeadless(options);
  }
  ShutdownServices();
  return code;
}
