// The game without drawing, on the headless clock (frames of 1/60 s).
//
// BM_AutoplayStagesZeroToNine: the autoplayer plays stages 0 to 9; the
// counter game_s_per_wall_s is the seconds of game play simulated per second
// of wall time (target: 500 or more).
//
// BM_HeadlessLoopAgainstBareBox2D: a headless run as `fishfling --headless`
// makes it (the vendor services, the SDK, the autoplayer), and beside it a bare
// Box2D copy of the same world (its moving and scaled static props included).
// Each frame the copy makes the Box2D calls that move and resize its props as
// the game's moved (box2d_changes_ns_per_frame) and steps as many times as the
// game stepped (box2d_ns_per_step). The counter ratio is the game loop's time
// over the bare program's time, both together (target: 1.3 or less);
// step_ratio is the game loop's time over the bare steps' alone. The copy's
// awake bodies and touching contacts per frame (box2d_awake, box2d_contacts)
// stand beside the game's (game_awake, game_contacts) to show it is the same
// world.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "app/autoplay/autoplayer.h"
#include "app/autoplay/game_session.h"
#include "app/autoplay/headless_services.h"
#include "bench/game/raw_game_world.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/physics/physics_world.h"
#include "engine/store/player_prefs.h"
#include "sdk/bootstrap/solvany.h"

namespace {

void BM_AutoplayStagesZeroToNine(benchmark::State& state) {
  Debug::SetStderr(false);
  double gameSeconds = 0;
  double wallSeconds = 0;
  for (auto _ : state) {
    PlayerPrefs::DeleteAll();
    Engine engine;
    AutoplayOptions options;
    options.untilStage = 10;
    options.print = [](std::string_view) {};
    std::string error;
    GameSession session;
    if (!InstallAutoplayer(options, error) ||
        !session.Load(GameSession::DefaultScenePath(), error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 60 * 600 && !AutoplayFinished(); ++i) engine.Frame(1.0 / 60.0);
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gameSeconds += Time::GameTime();
    if (!AutoplayFinished()) {
      state.SkipWithError("the autoplayer did not reach stage 10");
      return;
    }
  }
  state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
  state.counters["game_s_per_run"] = gameSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AutoplayStagesZeroToNine)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr double kFrame = 1.0 / 60.0;
// Ten minutes of play: 36,000 frames, 30,000 physics steps.
constexpr int kFrames = 60 * 600;

void BM_HeadlessLoopAgainstBareBox2D(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Debug::SetStderr(false);
  namespace fs = std::filesystem;
  const fs::path data =
      fs::temp_directory_path() / ("fishfling-bench-" + std::to_string(::getpid()));
  fs::remove_all(data);
  std::string error;
  if (!Brindlo::Solvany::StartupRegistered() || !StartHeadlessServices({data, {}, {}}, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  {
    Engine engine;
    GameSession session;
    AutoplayOptions options;
    options.print = [](std::string_view) {};
    if (!session.Load(GameSession::DefaultScenePath(), error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    engine.NotifySceneLoaded(*session.scene());
    if (!InstallAutoplayer(options, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    RawGameWorld raw(engine);
    const float step = engine.time().fixedDeltaTime;
    double gameNs = 0, changesNs = 0, rawNs = 0;
    std::int64_t steps = 0;
    double gameAwake = 0, rawAwake = 0, gameBodies = 0, gameContacts = 0, rawContacts = 0;
    PhysicsWorld& physics = engine.GetSystem<PhysicsWorld>();
    for (auto _ : state) {
      const std::int64_t before = engine.time().physicsStepCount;
      auto t0 = Clock::now();
      engine.Frame(kFrame);
      auto t1 = Clock::now();
      const std::int64_t made = engine.time().physicsStepCount - before;
      raw.Sync();
      auto t2 = Clock::now();
      raw.ApplyChanges();
      auto t3 = Clock::now();
      raw.PutBackDrifted();
      auto t4 = Clock::now();
      for (std::int64_t i = 0; i < made; ++i) raw.Step(step);
      auto t5 = Clock::now();
      gameNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
      changesNs += std::chrono::duration<double, std::nano>(t3 - t2).count();
      rawNs += std::chrono::duration<double, std::nano>(t5 - t4).count();
      steps += made;
      const PhysicsStats stats = physics.Stats();
      gameAwake += stats.awakeBodies;
      gameBodies += stats.box2dBodies;
      rawAwake += raw.awakeCount();
      gameContacts += stats.touchingContacts;
      rawContacts += raw.touchingContacts();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["game_awake"] = gameAwake / frames;
    state.counters["box2d_awake"] = rawAwake / frames;
    state.counters["game_bodies"] = gameBodies / frames;
    state.counters["game_contacts"] = gameContacts / frames;
    state.counters["box2d_contacts"] = rawContacts / frames;
    state.counters["static_moves"] = static_cast<double>(raw.staticMoves());
    state.counters["reshapes"] = static_cast<double>(raw.reshapes());
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["bodies"] = raw.bodyCount();
    state.counters["copies"] = raw.rebuilds();
    state.counters["game_ns_per_frame"] = gameNs / static_cast<double>(state.iterations());
    state.counters["box2d_ns_per_step"] = steps ? rawNs / static_cast<double>(steps) : 0;
    state.counters["box2d_changes_ns_per_frame"] = changesNs / frames;
    state.counters["ratio"] = rawNs + changesNs > 0 ? gameNs / (rawNs + changesNs) : 0;
    state.counters["step_ratio"] = rawNs > 0 ? gameNs / rawNs : 0;
  }
  StopHeadlessServices();
  fs::remove_all(data);
}
BENCHMARK(BM_HeadlessLoopAgainstBareBox2D)->Unit(benchmark::kMillisecond)->Iterations(kFrames);

}  // namespace

BENCHMARK_MAIN();
