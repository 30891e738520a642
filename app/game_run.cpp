#include "app/game_run.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#if defined(FISHFLING_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
#endif
#include <string>

#include "app/autoplay/autoplayer.h"
#include "app/autoplay/game_session.h"
#include "app/autoplay/pointer_feed.h"
#include "app/autoplay/recording.h"
#include "app/display.h"
#include "app/report/stage_death_watch.h"
#include "app/services.h"
#include "app/stop_signals.h"
#include "app/window/window_front_end.h"
#include "app/window_module_loader.h"
#include "engine/core/engine.h"
#include "engine/resources/build_settings.h"
#include "engine/resources/scene_load_system.h"
#include "engine/resources/scene_manager.h"
#include "game/fish_controller.h"
#include "game/game_manager.h"
#include "game/game_random.h"
#include "platform/mediation/mediation_service.h"
#include "sdk/extras/async_scene_transfer.h"
#include "sdk/extras/cp_button.h"

namespace {

constexpr double kHeadlessFrame = 1.0 / 60.0;
// A headless run without --seconds ends after this much simulated time (a
// stage asked for by --until-stage that is not reached by then is an error).
constexpr double kHeadlessDefaultSeconds = 600;

// The run has a goal of its own: a stage to reach or the hell route.
bool HasGoal(const AppOptions& options) {
  return options.untilStage >= 0 || options.route == AutoplayRoute::Hell;
}

// The autoplayer, where there is one, says when the run's goal is reached; a
// player in a window reaches --until-stage's stage by the game's own state.
bool GoalReached(const AppOptions& options) {
  if (!HasGoal(options)) return false;
  if (Engine::Get().FindSystem<Autoplayer>()) return AutoplayFinished();
  GameManager* gm = GameManager::inst.Get();
  return options.untilStage >= 0 && gm && gm->CurrentStage == options.untilStage &&
         !gm->IsLoading();
}

// A stage past the end of the regular set can never be current: once the game
// scene is up the run says so, instead of playing to its time limit (or, in a
// window, for ever).
bool NoSuchStage(const AppOptions& options) {
  GameManager* gm = GameManager::inst.Get();
  if (options.untilStage < 0 || !gm || !gm->StageParents) return false;
  const int count = gm->StageParents->ChildCount();
  if (count == 0 || options.untilStage < count) return false;
  std::fprintf(stderr,
               "fishfling: --until-stage %d: there is no such stage (the stages are 0 to %d)\n",
               options.untilStage, count - 1);
  return true;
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

// Watches the splash's load of the game scene in a headless run: a scene
// file that is refused leaves the app on the splash, which the run reports.
// (The load's frames are fixed by the frames alone: AsyncLoadTiming::Stepped.)
class SplashWatch {
 public:
  bool LoadFailed() {
    if (!op_) {
      GameObject* splash = Engine::Get().Find("SolvanySplash");
      auto* transfer = splash ? splash->GetComponent<Brindlo::AsyncSceneTransfer>() : nullptr;
      if (transfer) op_ = transfer->_asyncOp;
    }
    return op_ && op_->failed();
  }

 private:
  std::shared_ptr<AsyncOperation> op_;
};

// The app goes to the background at --pause-at and comes back after
// --pause-seconds, as a phone's app does when the player switches away.
// now: seconds of the run, the background's included.
void FollowScriptedPause(const AppOptions& options, Engine& engine, double now) {
  if (options.pauseAt < 0) return;
  now += 1e-9;
  engine.SetApplicationPaused(now >= options.pauseAt &&
                              now < options.pauseAt + options.pauseSeconds);
}

// The frames of a headless run, to its end; shots may be null.
int PlayHeadless(const AppOptions& options, HeadlessScreenshots* shots) {
  Engine& engine = Engine::Get();
  const double limit = options.seconds > 0 ? options.seconds : kHeadlessDefaultSeconds;
  SplashWatch splash;
  // In the background the engine is not stepped, as in a window: the
  // run's own clock goes on by this much.
  double backgroundSeconds = 0;
  for (std::int64_t frames = 0; !GoalReached(options) && StopSignal() == 0;) {
    if (splash.LoadFailed()) {
      std::fprintf(stderr, "fishfling: the game scene cannot be loaded\n");
      return 1;
    }
    if (NoSuchStage(options)) return 1;
    const double now = engine.time().realtime + backgroundSeconds;
    FollowScriptedPause(options, engine, now);
    if (now >= limit - 1e-9) {
      if (!HasGoal(options) || options.seconds > 0) return 0;
      if (options.untilStage >= 0)
        std::fprintf(stderr, "fishfling: stage %d not reached in %.0f s of play\n",
                     options.untilStage, limit);
      else
        std::fprintf(stderr, "fishfling: the hell ending was not reached in %.0f s of play\n",
                     limit);
      return 1;
    }
    if (engine.applicationPaused()) {
      backgroundSeconds += kHeadlessFrame;
      continue;
    }
    if (frames++ == 1) RunPastItsFirstFrame();
    engine.Frame(kHeadlessFrame);
    if (shots) shots->AfterFrame();
  }
  return 0;
}

// drawing: the window module, loaded when there are screenshots to write.
int RunHeadless(const AppOptions& options, const WindowModuleApi* drawing) {
  std::unique_ptr<HeadlessScreenshots> shots;
  if (drawing)
    shots = drawing->openScreenshots(options.screenshotDir, options.screenshotEvery,
                                     &MediationService::Get().Screen());
  // Screenshots show what the window shows, the power controls included.
  if (shots) shots->ShowPowerControls(true);
  const int code = PlayHeadless(options, shots.get());
  // Screenshots that stopped on a failed write (a full disk) fail the run, as a recording's do.
  return code == 0 && shots && shots->Failed() ? 1 : code;
}

int RunInWindow(const AppOptions& options, const WindowModuleApi& window) {
  WindowHooks hooks;
  auto noSuchStage = std::make_shared<bool>(false);
  hooks.shouldStop = [options, noSuchStage] {
    if (!*noSuchStage) *noSuchStage = NoSuchStage(options);
    return *noSuchStage || GoalReached(options) || StopSignal() != 0;
  };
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
  hooks.cancel = [](Vec2 at) { PointerFeed::Cancel(at); };
  hooks.onLoop = [](std::int64_t loop) {
    if (loop == 1) RunPastItsFirstFrame();
  };
#if defined(FISHFLING_ADDRESS_SANITIZER)
  // Sanitizer builds: the display drivers SDL loads keep allocations past
  // their unloading; what the window allocates is left out of the leak check
  // (headless runs and the tests still check everything of ours).
  __lsan_disable();
  int code = window.runWindow(WindowOptionsFrom(options), hooks);
  __lsan_enable();
#else
  int code = window.runWindow(WindowOptionsFrom(options), hooks);
#endif
  return code == 0 && *noSuchStage ? 1 : code;
}

}  // namespace

// The window's options from the command line: mute, seconds, the screenshot
// flags (F12 writes into --screenshot-dir, else <data dir>/screenshots), and
// the mediation service's screen for the ads.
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

int RunGame(const AppOptions& given) {
  AppOptions options = given;
  const bool window = !options.headless && DisplayAvailable();
  if (!options.headless && !window) {
    std::printf("fishfling: no display found; playing headless with the autoplayer\n");
    options.headless = true;
    options.autoplay = true;
  }

  std::string error;
  // The window's libraries are only loaded for a window or screenshots.
  const WindowModuleApi* drawing = nullptr;
  if (!LoadWindowModuleIfDrawing(window || !options.screenshotDir.empty(), drawing)) return 1;

  // A replay that would not start where it was recorded is refused before
  // anything is written.
  std::optional<Recording> replay;
  if (!options.replayFile.empty()) {
    replay = Recording::Load(options.replayFile, error);
    RunOrigin build{0, SceneDigest(GameSession::DefaultScenePath()),
                    replay ? replay->origin.progress : ""};
    if (!replay || !CheckReplayOrigin(*replay, options.replayFile, build, error)) {
      std::fprintf(stderr, "fishfling: %s\n", error.c_str());
      return 2;
    }
    std::fputs(ReplayNotes(*replay, options.replayFile, !window).c_str(), stderr);
    if (window)
      std::fprintf(stderr,
                   "fishfling: a replay in a window runs on the machine's clock and may not end "
                   "as the recorded run did; --headless replays it frame for frame\n");
  }
  auto checkProgress = [&](std::string& why) {
    RunOrigin here{0, replay->origin.scene, StoredProgress()};
    return CheckReplayOrigin(*replay, options.replayFile, here, why);
  };
  if (!ConfigureServices(options, window, error,
                         replay ? std::function<bool(std::string&)>(checkProgress) : nullptr)) {
    std::fprintf(stderr, "fishfling: %s\n", error.c_str());
    return 2;
  }
  int code = 0;
  {
    // On the heap: in the browser build the page's main loop goes on using
    // the engine after RunInWindow has left this frame for good.
    auto engine = std::make_unique<Engine>();
    engine->GetSystem<StageDeathWatch>();
    // A window loads in the background while its frames run; a headless run
    // (or a replay) takes every load on frames fixed by the frames alone.
    if (window)
      engine->GetSystem<SceneLoadSystem>().SetAsyncLoadTiming(AsyncLoadTiming::Background);
    GameRandom::Seed(options.seed);
    Brindlo::CPButton::SetRandomSeed(options.seed);
    // The app opens on the first scene of the build list, the splash, which
    // loads the game scene behind it.
    SceneManager::SetRegistry(GameSession::Registry());
    if (!SceneManager::LoadScene(0)) {
      std::fprintf(stderr, "fishfling: the first scene of %s cannot be loaded\n",
                   BuildSettings::BuildFile().string().c_str());
      ShutdownServices();
      return 1;
    }
    // A recording or a replay takes the progress the run starts from: before
    // the game scene, which the splash loads behind it, wakes and changes it.
    if (options.autoplay || !options.replayFile.empty() || !options.recordFile.empty()) {
      AutoplayOptions autoplay;
      autoplay.drive = options.autoplay && options.replayFile.empty();
      autoplay.untilStage = options.untilStage;
      autoplay.route = options.route;
      autoplay.recordPath = options.recordFile;
      autoplay.replayPath = options.replayFile;
      if (replay) autoplay.replay = &*replay;
      autoplay.seed = options.seed;
      autoplay.windowClock = window;
      if (!InstallAutoplayer(autoplay, error)) {
        std::fprintf(stderr, "fishfling: %s\n", error.c_str());
        ShutdownServices();
        return 2;
      }
    }
    code = window ? RunInWindow(options, *drawing) : RunHeadless(options, drawing);
    // The recording said where it stopped when its write failed.
    if (code == 0 && RecordingFailed()) code = 1;
  }
  ShutdownServices();
  return code;
}
