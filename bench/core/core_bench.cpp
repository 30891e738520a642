// Frame cost of the engine core: an idle scene, and routines resuming.
//
// BM_RoutinesAgainstBareCoroutines: 1,000 routines that wait a frame each,
// resumed by engine frames, beside 1,000 bare C++20 coroutines resumed in a
// loop, in one run; the counter ratio is the engine frame's time over the
// bare resumes' time. BM_Check1000WaitingRoutines shows that routines
// waiting for a later time cost nothing until they are due.
#include <benchmark/benchmark.h>

#include <chrono>
#include <coroutine>
#include <vector>

#include "engine/core/engine.h"

namespace {

class Host : public Component {};

void BM_IdleFrame1000Objects(benchmark::State& state) {
  Engine engine;
  for (int i = 0; i < 1000; ++i) {
    GameObject& o = GameObject::Create("object");
    o.transform().SetLocalPosition({static_cast<float>(i), 0, 0});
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

/// The least a coroutine can be: suspended at every step, resumed by hand.
struct BareCoroutine {
  struct promise_type {
    BareCoroutine get_return_object() {
      return {std::coroutine_handle<promise_type>::from_promise(*this)};
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() {}
  };
  std::coroutine_handle<promise_type> handle;
};

BareCoroutine BareEveryStep(int& steps) {
  for (;;) {
    ++steps;
    co_await std::suspend_always{};
  }
}

Routine CountingEveryFrame(int& steps) {
  for (;;) {
    ++steps;
    co_await NextFrame();
  }
}

void BM_RoutinesAgainstBareCoroutines(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  constexpr int kCount = 1000;
  int bareSteps = 0, routineSteps = 0;
  std::vector<std::coroutine_handle<BareCoroutine::promise_type>> bare;
  for (int i = 0; i < kCount; ++i) bare.push_back(BareEveryStep(bareSteps).handle);
  Engine engine;
  GameObject& o = GameObject::Create("host");
  Host& host = o.AddComponent<Host>();
  for (int i = 0; i < kCount; ++i) host.StartRoutine(CountingEveryFrame(routineSteps));
  engine.Frame(1.0 / 60.0);
  double bareNs = 0, engineNs = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (auto h : bare) h.resume();
    auto t1 = Clock::now();
    engine.Frame(1.0 / 60.0);
    auto t2 = Clock::now();
    bareNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    engineNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  benchmark::DoNotOptimize(bareSteps);
  for (auto h : bare) h.destroy();
  const double n = static_cast<double>(state.iterations());
  state.counters["bare_ns"] = bareNs / n;
  state.counters["engine_ns"] = engineNs / n;
  state.counters["ratio"] = bareNs > 0 ? engineNs / bareNs : 0;
  if (routineSteps - 2 * kCount != static_cast<int>(state.iterations()) * kCount)
    state.SkipWithError("a routine missed a frame");
}
BENCHMARK(BM_RoutinesAgainstBareCoroutines)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
