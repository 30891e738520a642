// Autoplay speed without drawing: the autoplayer plays stages 0 to 9 on the
// headless clock (frames of 1/60 s); the counter game_s_per_wall_s is the
// seconds of game play simulated per second of wall time (target: 500 or more).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "app/autoplay/autoplayer.h"
#include "app/autoplay/game_session.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/store/player_prefs.h"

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

}  // namespace

BENCHMARK_MAIN();
