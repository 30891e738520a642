// Frame cost of drawing: the game scene drawn by the window's drawing code
// with SDL's software renderer at 540 x 960 (one core), beside the same
// frame without drawing. Drawing should stay under 4 ms per frame.
#include <benchmark/benchmark.h>

#include <string>

#include "app/autoplay/game_session.h"
#include "app/window/frame_drawer.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/render/screen.h"
#include "engine/render_sdl/offscreen_target.h"
#include "game/game_manager.h"
#include "testing/render_test_scene.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;
constexpr double kFrame = 1.0 / 60;

struct LoadedGame {
  Engine engine;
  GameSession session;
  bool ok = false;
  LoadedGame() {
    Debug::SetStderr(false);
    std::string error;
    ok = session.Load(GameSession::DefaultScenePath(), error);
    if (!ok) return;
    engine.NotifySceneLoaded(*session.scene());
    Screen::SetSize(kWidth, kHeight);
    engine.RunFor(2.0, kFrame);  // stages in, fish placed
  }
};

void BM_GameFrameWithoutDrawing(benchmark::State& state) {
  LoadedGame game;
  if (!game.ok) return state.SkipWithError("the game scene did not load");
  for (auto _ : state) game.engine.Frame(kFrame);
}
BENCHMARK(BM_GameFrameWithoutDrawing)->Unit(benchmark::kMillisecond);

void BM_GameFrameDrawn(benchmark::State& state) {
  LoadedGame game;
  if (!game.ok) return state.SkipWithError("the game scene did not load");
  OffscreenTarget target(kWidth, kHeight);
  FrameDrawer drawer(target.renderer(), nullptr);
  for (auto _ : state) {
    game.engine.Frame(kFrame);
    drawer.Draw(kWidth, kHeight);
  }
}
BENCHMARK(BM_GameFrameDrawn)->Unit(benchmark::kMillisecond);

// The drawing test scene: shapes, a skinned body, a line, a 3D text and a UI text.
void BM_TestSceneDrawOnly(benchmark::State& state) {
  Engine engine;
  RenderTestScene scene(engine);
  Screen::SetSize(kWidth, kHeight);
  OffscreenTarget target(kWidth, kHeight);
  FrameDrawer drawer(target.renderer(), nullptr);
  for (auto _ : state) drawer.Draw(kWidth, kHeight);
}
BENCHMARK(BM_TestSceneDrawOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
