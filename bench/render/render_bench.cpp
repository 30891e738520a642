// Frame cost of drawing with SDL's software renderer at 540 x 960 (one core).
// The busy frame is the game scene in its art while the player aims (the
// arc's dots, a sweet, signs, the water, the HUD and the power meter, a
// burst of confetti); its counter "ratio" is its time over clearing and
// presenting an empty frame of the same size, measured in the same run.
// The busy frame should stay under 2 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "app/autoplay/game_session.h"
#include "app/window/frame_drawer.h"
#include "engine/core/engine.h"
#include "engine/input/pointer_input.h"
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
  /// The player presses beside the fish and drags back: the arc shows.
  void Aim() {
    Vec2 press{kWidth * 0.5f, kHeight * 0.4f};
    PointerInput::Press(press);
    PointerInput::Move(press + Vec2{-70, -60});
    engine.Frame(kFrame);
  }
};

void ClearAndPresent(SDL_Renderer* r) {
  SDL_SetRenderDrawColor(r, 18, 22, 30, 255);
  SDL_RenderClear(r);
  SDL_RenderPresent(r);
}

// Seconds per empty frame, over enough frames to be steady.
double EmptyFrameSeconds(SDL_Renderer* r) {
  constexpr int kFrames = 400;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kFrames; ++i) ClearAndPresent(r);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kFrames;
}

void BM_EmptyFrame(benchmark::State& state) {
  OffscreenTarget target(kWidth, kHeight);
  for (auto _ : state) ClearAndPresent(target.renderer());
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

void BM_BusyFrame(benchmark::State& state) {
  LoadedGame game;
  if (!game.ok) return state.SkipWithError("the game scene did not load");
  game.Aim();
  OffscreenTarget target(kWidth, kHeight);
  FrameDrawer drawer(target.renderer(), nullptr);
  drawer.power().visible = true;
  SDL_Renderer* r = target.renderer();
  const double empty = EmptyFrameSeconds(r);
  double busy = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    // The sky covers the whole frame: nothing to clear first.
    drawer.Draw(kWidth, kHeight);
    SDL_RenderPresent(r);
    busy += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++frames;
  }
  if (frames > 0 && empty > 0) state.counters["ratio"] = busy / static_cast<double>(frames) / empty;
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMillisecond);

void BM_GameFrameWithoutDrawing(benchmark::State& state) {
  LoadedGame game;
  if (!game.ok) return state.SkipWithError("the game scene did not load");
  for (auto _ : state) game.engine.Frame(kFrame);
}
BENCHMARK(BM_GameFrameWithoutDrawing)->Unit(benchmark::kMillisecond);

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
