#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_text.h"

namespace {

constexpr double kDt = 1.0 / 32;  // exact in binary: frame times add up exactly

/// Runs a function in its Start, i.e. inside a frame, as game code would.
class Starter : public Component {
 public:
  explicit Starter(std::function<void()> fn) : fn_(std::move(fn)) {}
  void Start() override { fn_(); }

 private:
  std::function<void()> fn_;
};

struct Fired {
  std::string name;
  double realtime;
};

struct ClockCase {
  const char* name;
  float timeScale;
  bool realtimeClock;
  double realPerSequenceSecond;  // real seconds one second of the sequence takes
};

void PrintTo(const ClockCase& c, std::ostream* os) {
  *os << c.name;
}

class SequenceClock : public ::testing::TestWithParam<ClockCase> {};

// One fade cycle of an ending text and a move after it, with callbacks:
//   0-1 fade in, 1-3 hold, 3-4 fade out, 4-5 interval, 5 callback, 5-6 move.
TEST_P(SequenceClock, CallbacksFireAndValuesLandOnTheSequenceClock) {
  const ClockCase& c = GetParam();
  Engine engine;
  Time::SetTimeScale(c.timeScale);
  GameObject& textObject = GameObject::Create("text");
  UIText& text = textObject.AddComponent<UIText>();
  text.color = {1, 1, 1, 0};
  GameObject& mover = GameObject::Create("mover");
  std::vector<Fired> fired;
  auto record = [&](std::string name) {
    fired.push_back({std::move(name), Time::RealtimeSinceStartup()});
  };
  double startedAt = -1;
  GameObject::Create("starter").AddComponent<Starter>([&] {
    startedAt = Time::RealtimeSinceStartup();
    Sequence s = Sequence::Create();
    s.Append(Tween::Color(text, {1, 1, 1, 1}, 1).OnComplete([&] { record("shown"); }))
        .AppendInterval(2)
        .Append(Tween::Color(text, {1, 1, 1, 0}, 1))
        .AppendInterval(1)
        .AppendCallback([&] { record("callback"); })
        .Append(Tween::Move(mover.transform(), {3, 0, 0}, 1).OnComplete([&] { record("moved"); }))
        .OnComplete([&] { record("complete"); })
        .SetUpdate(c.realtimeClock);
  });

  struct Probe {
    double sequenceTime;
    float alpha;
    float moverX;
  };
  // Default ease OutQuad: halfway through a tween is 3/4 of the change.
  const std::vector<Probe> probes = {
      {0.5, 0.75f, 0}, {1, 1, 0},       {3, 1, 0}, {3.5, 0.25f, 0}, {4, 0, 0},
      {5, 0, 0},       {5.5, 0, 2.25f}, {6, 0, 3}, {7, 0, 3},
  };
  engine.Frame(kDt);
  ASSERT_EQ(startedAt, kDt);
  for (const Probe& p : probes) {
    engine.RunFor(
        startedAt + p.sequenceTime * c.realPerSequenceSecond - Time::RealtimeSinceStartup(), kDt);
    SCOPED_TRACE("sequence time " + std::to_string(p.sequenceTime));
    EXPECT_FLOAT_EQ(text.color.a, p.alpha);
    EXPECT_FLOAT_EQ(mover.transform().position().x, p.moverX);
  }

  const std::vector<std::pair<std::string, double>> expected = {
      {"shown", 1}, {"callback", 5}, {"moved", 6}, {"complete", 6}};
  ASSERT_EQ(fired.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(fired[i].name, expected[i].first);
    EXPECT_DOUBLE_EQ(fired[i].realtime, startedAt + expected[i].second * c.realPerSequenceSecond)
        << fired[i].name;
  }
}

INSTANTIATE_TEST_SUITE_P(Clocks, SequenceClock,
                         ::testing::Values(ClockCase{"ScaledAt1", 1, false, 1},
                                           ClockCase{"ScaledAtHalf", 0.5f, false, 2},
                                           ClockCase{"RealAt1", 1, true, 1},
                                           ClockCase{"RealAtHalf", 0.5f, true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Sequence, ColourTweenStartsFromTheColourWhenItBegins) {
  Engine engine;
  UIText& text = GameObject::Create("t").AddComponent<UIText>();
  text.color = {1, 0, 0, 1};
  Sequence s = Sequence::Create();
  s.AppendInterval(1).Append(Tween::Color(text, {0, 0, 1, 1}, 1).SetEase(Ease::Linear));
  engine.Frame(kDt);
  text.color = {0, 1, 0, 1};  // changed before the colour tween begins
  engine.RunFor(1.5, kDt);
  EXPECT_FLOAT_EQ(text.color.r, 0);
  EXPECT_FLOAT_EQ(text.color.g, 0.5f);
  EXPECT_FLOAT_EQ(text.color.b, 0.5f);
}

// A ring's pulses: appended while one plays they queue behind it; appended
// to a sequence that has played out they play from now.
TEST(Sequence, AppendQueuesWhilePlayingAndPlaysFromNowWhenIdle) {
  Engine engine;
  Transform& ring = GameObject::Create("ring").transform();
  Sequence s = Sequence::Create();
  auto pulse = [&] {
    s.Append(Tween::Scale(ring, 3.0f, 0.5f)).Append(Tween::Scale(ring, 1.0f, 0.5f));
  };
  engine.Frame(kDt);
  pulse();
  engine.Frame(kDt);  // the first pulse begins at t = 0
  engine.RunFor(0.25, kDt);
  pulse();
  struct Probe {
    double at;  // seconds since the first pulse began
    float scale;
  };
  for (Probe p : std::vector<Probe>{{0.5, 3}, {1, 1}, {1.5, 3}, {2, 1}, {3, 1}}) {
    engine.RunFor(p.at - (Time::RealtimeSinceStartup() - 2 * kDt), kDt);
    EXPECT_FLOAT_EQ(ring.localScale().x, p.scale) << "at " << p.at;
  }
  EXPECT_FALSE(s.IsActive());
  pulse();  // at 3 s: idle, so it plays at once
  engine.Frame(kDt);
  engine.RunFor(0.5, kDt);
  EXPECT_FLOAT_EQ(ring.localScale().x, 3);
  engine.RunFor(0.5, kDt);
  EXPECT_FLOAT_EQ(ring.localScale().x, 1);
}

TEST(Sequence, KillStopsItAndItsTweensWithoutCallbacks) {
  Engine engine;
  Transform& t = GameObject::Create("o").transform();
  int calls = 0;
  Sequence s = Sequence::Create();
  s.Append(Tween::MoveLocal(t, {10, 0, 0}, 1).SetEase(Ease::Linear))
      .AppendCallback([&] { ++calls; })
      .OnComplete([&] { ++calls; });
  engine.Frame(kDt);
  engine.RunFor(0.5, kDt);
  s.Kill();
  engine.RunFor(2, kDt);
  EXPECT_FLOAT_EQ(t.localPosition().x, 5);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(s.IsActive());
}

TEST(Sequence, KillWithCompletePlaysToTheEnd) {
  Engine engine;
  Transform& t = GameObject::Create("o").transform();
  std::vector<std::string> calls;
  Sequence s = Sequence::Create();
  s.Append(Tween::MoveLocal(t, {10, 0, 0}, 1))
      .AppendCallback([&] { calls.push_back("callback"); })
      .OnComplete([&] { calls.push_back("complete"); });
  engine.Frame(kDt);
  s.Kill(true);
  EXPECT_FLOAT_EQ(t.localPosition().x, 10);
  EXPECT_EQ(calls, (std::vector<std::string>{"callback", "complete"}));
}

// A hand whose object is destroyed mid-sweep: its move ends quietly and the
// sequence goes on to its callbacks.
TEST(Sequence, TweenOfDestroyedTargetEndsQuietlyAndTheSequenceGoesOn) {
  Engine engine;
  GameObject& hand = GameObject::Create("hand");
  Transform& other = GameObject::Create("other").transform();
  bool moved = false, completed = false;
  Sequence s = Sequence::Create();
  s.Append(Tween::Move(hand.transform(), {0, -20, 0}, 1).OnComplete([&] { moved = true; }))
      .Append(Tween::MoveLocal(other, {1, 0, 0}, 1))
      .OnComplete([&] { completed = true; });
  engine.Frame(kDt);
  engine.RunFor(0.5, kDt);
  Destroy(hand);
  engine.RunFor(2, kDt);
  EXPECT_FALSE(moved);
  EXPECT_TRUE(completed);
  EXPECT_FLOAT_EQ(other.localPosition().x, 1);
}

}  // namespace
