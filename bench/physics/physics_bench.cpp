// The physics phase of a stage-sized world (60 colliders, a five-body
// ragdoll flung through it again and again), through the engine and as a
// bare Box2D step of the same world, in one run. The engine's overhead is the
// ratio of the two, printed at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include "bench/physics/raw_stage_world.h"
#include "engine/physics/physics.h"
#include "testing/stage_world.h"

namespace {

constexpr float kStep = 0.02f;

void BM_RawBox2DStep(benchmark::State& state) {
  StageWorldLayout layout = StageWorld();
  RawStageWorld raw = BuildRawStageWorld(layout);
  int step = 0;
  for (auto _ : state) {
    if (step++ % layout.flingEvery == 0) PlaceRawRagdoll(raw, layout.ragdoll, layout.flingVelocity);
    raw.world->Step(kStep, PhysicsWorld::kVelocityIterations, PhysicsWorld::kPositionIterations);
  }
}
BENCHMARK(BM_RawBox2DStep)->Repetitions(7)->ReportAggregatesOnly(true);

/// The engine's physics step alone: transform sync, Box2D step, write-back,
/// contact dispatch.
void BM_EnginePhysicsStep(benchmark::State& state) {
  StageWorldLayout layout = StageWorld();
  Engine engine;
  BuildPieces(layout);
  Ragdoll fish = BuildRagdoll(layout.ragdoll);
  PhysicsWorld& world = engine.GetSystem<PhysicsWorld>();
  engine.Frame(kStep);  // builds the shapes
  int step = 0;
  for (auto _ : state) {
    if (step++ % layout.flingEvery == 0) PlaceRagdoll(fish, layout.ragdoll, layout.flingVelocity);
    world.FixedStep(kStep);
  }
  state.counters["colliders"] = world.Stats().colliders;
}
BENCHMARK(BM_EnginePhysicsStep)->Repetitions(7)->ReportAggregatesOnly(true);

/// A whole engine frame of one physics step (the physics phase with every
/// component's FixedUpdate, then the rest of an idle frame).
void BM_EngineFrameOneStep(benchmark::State& state) {
  StageWorldLayout layout = StageWorld();
  Engine engine;
  BuildPieces(layout);
  Ragdoll fish = BuildRagdoll(layout.ragdoll);
  engine.Frame(kStep);
  int step = 0;
  for (auto _ : state) {
    if (step++ % layout.flingEvery == 0) PlaceRagdoll(fish, layout.ragdoll, layout.flingVelocity);
    engine.Frame(kStep);
  }
}
BENCHMARK(BM_EngineFrameOneStep)->Repetitions(7)->ReportAggregatesOnly(true);

/// Both worlds stepped in turn, each step timed on its own, so that a load
/// change on the machine hits both sides alike; the ratio is a counter.
void BM_OverheadInterleaved(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  StageWorldLayout layout = StageWorld();
  RawStageWorld raw = BuildRawStageWorld(layout);
  Engine engine;
  BuildPieces(layout);
  Ragdoll fish = BuildRagdoll(layout.ragdoll);
  PhysicsWorld& world = engine.GetSystem<PhysicsWorld>();
  engine.Frame(kStep);
  double rawNs = 0, engineNs = 0;
  int step = 0;
  for (auto _ : state) {
    if (step++ % layout.flingEvery == 0) {
      PlaceRawRagdoll(raw, layout.ragdoll, layout.flingVelocity);
      PlaceRagdoll(fish, layout.ragdoll, layout.flingVelocity);
    }
    auto t0 = Clock::now();
    raw.world->Step(kStep, PhysicsWorld::kVelocityIterations, PhysicsWorld::kPositionIterations);
    auto t1 = Clock::now();
    world.FixedStep(kStep);
    auto t2 = Clock::now();
    rawNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    engineNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  state.counters["raw_ns"] = rawNs / static_cast<double>(state.iterations());
  state.counters["engine_ns"] = engineNs / static_cast<double>(state.iterations());
  state.counters["ratio"] = rawNs > 0 ? engineNs / rawNs : 0;
}
BENCHMARK(BM_OverheadInterleaved)->Repetitions(7)->ReportAggregatesOnly(true);

/// Console output, plus the median time per iteration of each benchmark
/// (over its repetitions, so that a busy machine moves both sides alike).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> perIteration;
  double interleavedRatio = 0;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.aggregate_name == "median") {
        perIteration[r.run_name.function_name] = r.GetAdjustedCPUTime();
        if (auto it = r.counters.find("ratio"); it != r.counters.end())
          interleavedRatio = it->second;
      }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& t = reporter.perIteration;
  if (t.count("BM_RawBox2DStep") && t["BM_RawBox2DStep"] > 0) {
    double raw = t["BM_RawBox2DStep"];
    if (t.count("BM_EnginePhysicsStep"))
      std::printf("engine physics step / raw Box2D step: %.3f (target < 1.1)\n",
                  t["BM_EnginePhysicsStep"] / raw);
    if (t.count("BM_EngineFrameOneStep"))
      std::printf("engine frame with one step / raw Box2D step: %.3f\n",
                  t["BM_EngineFrameOneStep"] / raw);
  }
  if (reporter.interleavedRatio > 0)
    std::printf("engine physics step / raw Box2D step, interleaved: %.3f (target < 1.1)\n",
                reporter.interleavedRatio);
  benchmark::Shutdown();
  return 0;
}
