/*
 * Steps an engine through frames of fixed length and compares what a tween has written to its
 * target with the share of the change due by then. Each test builds its own Engine before the
 * objects and tweens that run in it, then moves time on with Frame and RunFor. Ends by completion,
 * by Kill and by loss of the target are told apart through OnComplete callbacks and IsActive. The
 * program's global operator new is replaced as well, with a counter behind a flag, so that the
 * last test can measure the tween system's step alone.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/material.h"
#include "engine/render/text_mesh.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_system.h"

// Counts heap allocations while allocationsCounted is set (this test program only).
namespace {
// Constant-initialised, so operator new can read them even while other globals are still being
// constructed; atomic because any thread may allocate.
std::atomic<bool> allocationsCounted{false};
std::atomic<int> allocations{0};
}  // namespace

__attribute__((noinline)) void CountedAllocation() {
  ++allocations;
}

// Replaces the allocator of the whole program, so it has to stand outside the namespace. A size of
// 0 asks for one byte, since malloc(0) may return null, which here would be taken for a failure
// and throw.
void* operator new(std::size_t size) {
  if (allocationsCounted) CountedAllocation();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
// The sized form needs replacing too: memory from the malloc above must go back through free
// whichever form the compiler calls.
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

// A power of two, so sums of frames are exact: 0.5 s is 16 frames.
constexpr double kTweenDt = 1.0 / 32;

struct EaseCase {
  const char* name;
  // When false, ease is ignored and the tween keeps its default.
  bool setEase;
  Ease ease;
  float atHalf;  // share of the change applied halfway through
};

// Found by gtest through the argument's namespace; it prints the case by name.
void PrintTo(const EaseCase& c, std::ostream* os) {
  *os << c.name;
}

class TweenEase : public ::testing::TestWithParam<EaseCase> {};

TEST_P(TweenEase, HalfwayValue) {
  const EaseCase& c = GetParam();
  Engine engine;
  Transform& t = GameObject::Create("o").transform();
  Tween tween = Tween::MoveLocal(t, {8, 0, 0}, 1);
  if (c.setEase) tween.SetEase(c.ease);
  // The half second is counted from this frame. With OutCubic the change is then 1 - 0.5^3 =
  // 0.875, so x is 7 of 8.
  engine.Frame(kTweenDt);  // begins
  engine.RunFor(0.5, kTweenDt);
  EXPECT_FLOAT_EQ(t.localPosition().x, 8 * c.atHalf);
  engine.RunFor(0.5, kTweenDt);
  EXPECT_FLOAT_EQ(t.localPosition().x, 8);
  EXPECT_FALSE(tween.IsActive());
}

INSTANTIATE_TEST_SUITE_P(Eases, TweenEase,
                         ::testing::Values(EaseCase{"DefaultIsOutQuad", false, Ease::Linear, 0.75f},
                                           EaseCase{"OutCubic", true, Ease::OutCubic, 0.875f},
                                           EaseCase{"Linear", true, Ease::Linear, 0.5f},
                                           EaseCase{"InOutCubic", true, Ease::InOutCubic, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A stage's pop-in: to 1.1 with OutCubic over 0.3 s, then back to 1 over 0.1 s.
TEST(Tween, CompletionCallbackChainsTheNextTween) {
  Engine engine;
  Transform& stage = GameObject::Create("stage").transform();
  stage.SetLocalScale({0, 0, 0});
  Tween::Scale(stage, 1.1f, 0.3f).SetEase(Ease::OutCubic).OnComplete([&] {
    Tween::Scale(stage, 1.0f, 0.1f);
  });
  engine.Frame(kTweenDt);
  // Ten frames: 0.3 s falls between the ninth (0.28125) and the tenth (0.3125). The chained tween
  // must not have changed the scale yet, and has four more frames, 0.125 s, for its 0.1 s.
  engine.RunFor(0.3125, kTweenDt);  // the first tween lands inside this frame
  EXPECT_FLOAT_EQ(stage.localScale().x, 1.1f);
  engine.RunFor(0.125, kTweenDt);
  EXPECT_FLOAT_EQ(stage.localScale().y, 1.0f);
  EXPECT_EQ(TweenSystem::Current().RunningCount(), 0);
}

TEST(Tween, ScaledClockStopsAtTimeScaleZeroRealClockGoesOn) {
  Engine engine;
  Transform& a = GameObject::Create("a").transform();
  Transform& b = GameObject::Create("b").transform();
  Tween::MoveLocal(a, {1, 0, 0}, 1);
  Tween::MoveLocal(b, {1, 0, 0}, 1).SetUpdate(true);
  Time::SetTimeScale(0);
  // Twice the duration, which leaves room for the frame in which the tweens begin.
  engine.RunFor(2, kTweenDt);
  EXPECT_FLOAT_EQ(a.localPosition().x, 0);
  EXPECT_FLOAT_EQ(b.localPosition().x, 1);
}

TEST(Tween, DestroyedTargetEndsQuietly) {
  Engine engine;
  GameObject& o = GameObject::Create("o");
  bool completed = false;
  Tween tween = Tween::Move(o.transform(), {5, 0, 0}, 1).OnComplete([&] { completed = true; });
  engine.RunFor(0.5, kTweenDt);
  Destroy(o);
  // Runs past the tween's end, when a completion would have fired had the target lived.
  engine.RunFor(1, kTweenDt);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(tween.IsActive());
}

TEST(Tween, MaterialColourRecoloursTheSharedAssetAndEndsWhenDropped) {
  Engine engine;
  auto wall = std::make_shared<Material>("Wall", Color{1, 1, 1, 1});
  auto alsoWall = wall;  // a second user of the same asset
  Tween::Color(wall, {0.2f, 0.2f, 0.2f, 1}, 1);
  engine.RunFor(1.5, kTweenDt);
  EXPECT_FLOAT_EQ(alsoWall->color.r, 0.2f);

  auto dropped = std::make_shared<Material>("Dropped");
  bool completed = false;
  Tween::Color(dropped, {0, 0, 0, 1}, 1).OnComplete([&] { completed = true; });
  engine.Frame(kTweenDt);
  // Drops the test's only reference mid-tween; the tween must not keep the material alive and
  // complete.
  dropped.reset();
  engine.RunFor(1.5, kTweenDt);
  EXPECT_FALSE(completed);
}

TEST(Tween, KillStopsWhereItIsAndKillCompleteLands) {
  Engine engine;
  TextMesh& text = GameObject::Create("t").AddComponent<TextMesh>();
  text.color = {1, 1, 1, 1};
  int completions = 0;
  Tween a =
      Tween::Color(text, {1, 1, 1, 0}, 1).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
  engine.Frame(kTweenDt);
  engine.RunFor(0.25, kTweenDt);
  // A quarter of a linear fade from 1 to 0 leaves alpha at 0.75, and the next second must not move
  // it.
  a.Kill();
  engine.RunFor(1, kTweenDt);
  EXPECT_FLOAT_EQ(text.color.a, 0.75f);
  EXPECT_EQ(completions, 0);

  float value = 0;
  Tween b = Tween::Float(0, 10, 1, [&](float v) { value = v; }).OnComplete([&] { ++completions; });
  // Killed before any frame has run, yet it still has to deliver the end value and call OnComplete
  // once.
  b.Kill(true);
  EXPECT_FLOAT_EQ(value, 10);
  EXPECT_EQ(completions, 1);
}

TEST(Tween, AdvancingRunningTweensDoesNotAllocate) {
  Engine engine;
  std::vector<Transform*> objects;
  for (int i = 0; i < 50; ++i) objects.push_back(&GameObject::Create("o").transform());
  for (Transform* t : objects) Tween::Move(*t, {1, 2, 0}, 10).OnComplete([] {});
  Sequence s = Sequence::Create();
  for (int i = 0; i < 20; ++i)
    s.Append(Tween::Scale(*objects[0], 2.0f, 0.2f)).AppendInterval(0.1f).AppendCallback([] {});
  // Begins the tweens before counting, so their setup is not measured.
  engine.Frame(kTweenDt);
  TweenSystem& system = TweenSystem::Current();
  allocations = 0;
  allocationsCounted = true;
  // Calls the step directly to keep the rest of a frame out of the count. At kTweenDt each, 120
  // steps come to 3.75 s, short of the 10 s moves and the 20 * 0.3 = 6 s sequence.
  for (int i = 0; i < 120; ++i) system.AfterRoutines();
  // Cleared before the check, so that gtest's own allocations are not counted.
  allocationsCounted = false;
  EXPECT_EQ(allocations, 0);
}

}  // namespace
