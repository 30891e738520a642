// Frame cost of the engine core: an idle scene, and routines resuming.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"

namespace {

class Host : public Component {};

void BM_IdleFrame1000Objects(benchmark::State& state) {
  Engine engine;
  for (int i = 0; i < 1000; ++i) {
    GameObject& o = GameObject::Create("object");
    o.transform().localPosition = {static_cast<float>(i), 0, 0};
  }
  for (auto _ : state) engine.Frame(1.0 / 60.0);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_IdleFrame1000Objects);

Routine EveryFrame() {
  for (;;) co_await NextFrame();
}

void BM_Resume1000Routines(benchmark::State& state) {
  Engine engine;
  GameObject& o = GameObject::Create("host");
  Host& host = o.AddComponent<Host>();
  for (int i = 0; i < 1000; ++i) host.StartRoutine(EveryFrame());
  for (auto _ : state) engine.Frame(1.0 / 60.0);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Resume1000Routines);

Routine WaitingLong() {
  for (;;) co_await WaitSeconds(1000);
}

void BM_Check1000WaitingRoutines(benchmark::State& state) {
  Engine engine;
  GameObject& o = GameObject::Create("host");
  Host& host = o.AddComponent<Host>();
  for (int i = 0; i < 1000; ++i) host.StartRoutine(WaitingLong());
  for (auto _ : state) engine.Frame(1.0 / 60.0);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Check1000WaitingRoutines);

}  // namespace

BENCHMARK_MAIN();
