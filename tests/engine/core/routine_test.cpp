/*
 * Checks routines, coroutines that a host component starts and the engine resumes: what they can
 * wait for, in which order they resume and what ends them. Fixture supplies an engine with one
 * host. A test starts a routine, advances the engine by frames, and reads the flags or lists that
 * the routine wrote through references. Those variables have to stay alive as long as the routine
 * can run. Two tests look at the clock alone, without a routine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

class Host : public Component {};

// The members depend on their order: the engine must exist before the object is created, and the
// object before its component is added.
struct Fixture {
  Engine engine;
  GameObject& object = GameObject::Create("host");
  Host& host = object.AddComponent<Host>();
  /// Runs frames until flag is set or limit seconds pass; returns the real time.
  double RunUntil(const bool& flag, double limit = 10) {
    while (!flag && engine.time().realtime < limit) engine.Frame(kFrame);
    // Reached at the limit as well, with flag still false, so a caller has to check the flag too.
    // The limit is compared with the engine's total realtime, not with the time since the call.
    return engine.time().realtime;
  }
};

// The coroutine keeps its own copy of s but only a reference to done, so the caller's flag has to
// outlive the wait.
Routine SetAfterRealtime(double s, bool& done) {
  co_await WaitRealtime(s);
  done = true;
}

Routine SetAfterSeconds(double s, bool& done) {
  co_await WaitSeconds(s);
  done = true;
}

TEST(Routines, FirstStepRunsInsideStart) {
  Fixture f;
  int steps = 0;
  // State comes in as a parameter rather than a capture. A coroutine reaches captures through the
  // lambda object, while its parameters are kept in its own frame.
  auto body = [](int& n) -> Routine {
    ++n;
    co_await NextFrame();
    ++n;
  };
  f.host.StartRoutine(body(steps));
  EXPECT_EQ(steps, 1);
  f.engine.Frame(kFrame);
  EXPECT_EQ(steps, 2);
}

// expectedRealSeconds is in real time: equal to seconds for a realtime wait, and seconds /
// timeScale for a scaled one, as in 1 / 0.5 = 2.
struct WaitCase {
  const char* name;
  bool realtime;
  double seconds;
  float timeScale;
  double expectedRealSeconds;
};

void PrintTo(const WaitCase& c, std::ostream* os) {
  *os << c.name;
}

class RoutineWaits : public testing::TestWithParam<WaitCase> {};

TEST_P(RoutineWaits, TakeTheirTime) {
  const WaitCase& c = GetParam();
  Fixture f;
  Time::SetTimeScale(c.timeScale);
  bool done = false;
  f.host.StartRoutine(c.realtime ? SetAfterRealtime(c.seconds, done)
                                 : SetAfterSeconds(c.seconds, done));
  double took = f.RunUntil(done);
  EXPECT_TRUE(done);
  // Realtime moves in steps of 1/60 s, so half a frame of tolerance admits just one frame. For 0.3
  // s that is the 18th; the 17th or 19th would fail.
  EXPECT_NEAR(took, c.expectedRealSeconds, kFrame / 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoutineWaits,
                         testing::Values(WaitCase{"Realtime03AtHalfScale", true, 0.3, 0.5f, 0.3},
                                         WaitCase{"Seconds1AtHalfScale", false, 1, 0.5f, 2.0},
                                         WaitCase{"Seconds1AtFullScale", false, 1, 1.0f, 1.0},
                                         WaitCase{"RealtimeAtScaleZero", true, 0.5, 0.0f, 0.5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Routines, TimeScaleZeroFreezesScaledWaits) {
  Fixture f;
  Time::SetTimeScale(0);
  bool done = false;
  f.host.StartRoutine(SetAfterSeconds(0.1, done));
  // Five real seconds add nothing to scaled time. Once the scale is 1 again, 0.2 s is enough for
  // the wait of 0.1 s.
  f.engine.RunFor(5);
  EXPECT_FALSE(done);
  Time::SetTimeScale(1);
  f.engine.RunFor(0.2);
  EXPECT_TRUE(done);
}

TEST(Routines, PhysicsStepWaitResumesOncePerStepWithStepAsDelta) {
  Fixture f;
  Time::SetFixedDeltaTime(0.02f);
  std::vector<float> deltas;
  auto body = [](std::vector<float>& out) -> Routine {
    // Never returns by itself; it lasts until its host or the engine goes.
    for (;;) {
      co_await WaitPhysicsStep();
      out.push_back(Time::DeltaTime());
    }
  };
  f.host.StartRoutine(body(deltas));
  f.engine.RunFor(1.0);
  // 1.0 / 0.02 = 50 steps. Inside a step DeltaTime gives the step's length, not that of the frame.
  EXPECT_EQ(static_cast<int>(deltas.size()), 50);
  for (float d : deltas) EXPECT_FLOAT_EQ(d, 0.02f);
}

TEST(Routines, StopByNameStopsOnlyThose) {
  Fixture f;
  bool a = false, b = false, c = false;
  f.host.StartRoutine("A", SetAfterSeconds(0.1, a));
  f.host.StartRoutine("A", SetAfterSeconds(0.1, b));
  f.host.StartRoutine("B", SetAfterSeconds(0.1, c));
  f.host.StopRoutines("A");
  f.engine.RunFor(0.5);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_TRUE(c);
}

TEST(Routines, DeactivationEndsAllOfAHostsRoutines) {
  Fixture f;
  bool a = false, b = false;
  f.host.StartRoutine("A", SetAfterSeconds(0.1, a));
  f.host.StartRoutine(SetAfterRealtime(0.1, b));
  // Off and on with no frame between: becoming active again does not revive the routines, whether
  // named or not, scaled or realtime.
  f.object.SetActive(false);
  f.object.SetActive(true);
  f.engine.RunFor(0.5);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_EQ(f.host.RunningRoutineCount(), 0);
}

TEST(Routines, RoutineThatDeactivatesItsHostFinishesItsStep) {
  Fixture f;
  std::vector<int> steps;
  auto body = [](GameObject& self, std::vector<int>& out) -> Routine {
    out.push_back(1);
    co_await NextFrame();
    out.push_back(2);
    self.SetActive(false);
    out.push_back(3);  // still runs: the step finishes
    co_await NextFrame();
    out.push_back(4);  // never: the routine ended with its host
  };
  f.host.StartRoutine(body(f.object, steps));
  f.engine.RunFor(0.2);
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
}

TEST(Routines, RoutineThatDestroysItsHostFinishesItsStep) {
  Fixture f;
  std::vector<int> steps;
  auto body = [](GameObject& self, std::vector<int>& out) -> Routine {
    co_await NextFrame();
    // The routine destroys its own host and still records 1. Its coroutine frame has to last until
    // the next co_await, where it ends.
    Destroy(self);
    out.push_back(1);
    co_await NextFrame();
    out.push_back(2);
  };
  f.host.StartRoutine(body(f.object, steps));
  f.engine.RunFor(0.2);
  EXPECT_EQ(steps, (std::vector<int>{1}));
}

TEST(Routines, BodyOfAnotherComponentEndsWithItsHost) {
  Fixture f;
  GameObject& other = GameObject::Create("other");
  Host& otherHost = other.AddComponent<Host>();
  bool done = false;
  otherHost.StartRoutine(SetAfterSeconds(0.1, done));
  // The body is a free function that knows nothing of its host, yet it ends when the host is
  // destroyed.
  Destroy(other);
  f.engine.RunFor(0.5);
  EXPECT_FALSE(done);
}

TEST(Routines, NotStartedOnInactiveHost) {
  Fixture f;
  f.object.SetActive(false);
  bool done = false;
  // 0 means that nothing was started. The wait is 0 seconds long, so a routine started after all
  // would finish in the run below.
  EXPECT_EQ(f.host.StartRoutine(SetAfterRealtime(0, done)), 0u);
  f.engine.RunFor(0.1);
  EXPECT_FALSE(done);
}

TEST(Time, PhysicsStepsPerRealSecond) {
  struct Case {
    float scale, step;
  };
  // Physics follows scaled time: 1.0 / 0.02 and 0.5 / 0.01 both give 50 steps in a real second. A
  // new engine for each case starts the count at zero.
  for (Case c : {Case{1.0f, 0.02f}, Case{0.5f, 0.01f}}) {
    Engine engine;
    Time::SetTimeScale(c.scale);
    Time::SetFixedDeltaTime(c.step);
    engine.RunFor(1.0);
    EXPECT_EQ(engine.time().physicsStepCount, 50) << "scale " << c.scale;
  }
}

TEST(Time, MaximumDeltaClampsAFrame) {
  Engine engine;
  // One frame of 2 s moves game time by only a third of a second, while realtime takes it in full.
  engine.Frame(2.0);
  EXPECT_NEAR(Time::GameTime(), 1.0 / 3.0, 1e-6);
  EXPECT_DOUBLE_EQ(Time::RealtimeSinceStartup(), 2.0);
}

}  // namespace

namespace {

// Records id after each wait, for as long as the host lives. The timed waits of 0.05 s last three
// frames at 1/60 s.
Routine Note(std::vector<int>& order, int id, int waitKind) {
  for (;;) {
    if (waitKind == 0) co_await NextFrame();
    if (waitKind == 1) co_await WaitSeconds(0.05);
    if (waitKind == 2) co_await WaitRealtime(0.05);
    order.push_back(id);
  }
}

TEST(Routines, DueInTheSameFrameTheyResumeInTheOrderTheyWereStarted) {
  Fixture f;
  std::vector<int> order;
  // Started in this order, waiting on three different kinds of waits.
  const int kinds[] = {2, 0, 1, 0, 2, 1};
  for (int i = 0; i < 6; ++i) f.host.StartRoutine(Note(order, i, kinds[i]));
  for (int frame = 0; frame < 12; ++frame) {
    order.clear();
    f.engine.Frame(kFrame);
    // Ids follow the order of starting, so a list equal to its sorted copy was resumed in that
    // order.
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(order, sorted) << "frame " << frame;
  }
  // The timed ones did come due together with the per-frame ones.
  order.clear();
  // Three frames, in which routine 0 with its realtime wait comes due once.
  f.engine.RunFor(0.05, kFrame);
  EXPECT_EQ(std::count(order.begin(), order.end(), 0), 1);
}

TEST(Routines, AStoppedWaitingRoutineIsNeverResumedAndItsSlotIsReused) {
  Fixture f;
  bool first = false, second = false;
  f.host.StartRoutine("long", SetAfterSeconds(0.1, first));
  f.host.StopRoutines("long");
  f.engine.Frame(kFrame);  // the stopped routine's entry is freed here
  f.host.StartRoutine(SetAfterSeconds(0.5, second));
  // Had the entry kept the old wake time of about 0.1 s, second would be set within this run. Its
  // own 0.5 s pass only in the next one, at 0.6 s.
  f.engine.RunFor(0.2, kFrame);
  EXPECT_FALSE(first);
  EXPECT_FALSE(second) << "the reused entry does not resume at the stopped one's time";
  f.engine.RunFor(0.4, kFrame);
  EXPECT_FALSE(first);
  EXPECT_TRUE(second);
}

}  // namespace

namespace {

struct Resumes {
  /// Resumes in the physics pass and in the frame pass (not first steps).
  std::vector<int> stepPass, framePass;
  Host* host = nullptr;
  int nextId = 0;
};

// Waits for a frame, and every third time for a physics step instead; on its
// third resume it starts another like itself.
Routine Switching(Resumes& r, int id) {
  for (int n = 0;; ++n) {
    // n is 0 on the first step, which runs inside StartRoutine and is no resume, so it is not
    // recorded.
    if (n > 0) (Engine::Get().time().inFixedStep ? r.stepPass : r.framePass).push_back(id);
    // Routines 0 to 2 each start one more here, which gives ids 3 to 5; at 6 the starting stops.
    // The new routine takes its first step at once, in the middle of the running pass.
    if (n == 2 && r.nextId < 6) r.host->StartRoutine(Switching(r, r.nextId++));
    if (n % 3 == 1)
      co_await WaitPhysicsStep();
    else
      co_await NextFrame();
  }
}

}  // namespace

TEST(Routines, RoutinesStartedOrSwitchingWaitsDuringAPassResumeOncePerFrameInStartOrder) {
  Fixture f;
  // A physics step as long as a frame gives one step in each frame, so either kind of wait comes
  // due once a frame.
  f.engine.time().fixedDeltaTime = static_cast<float>(kFrame);
  Resumes r;
  r.host = &f.host;
  r.nextId = 3;
  for (int id = 0; id < 3; ++id) f.host.StartRoutine(Switching(r, id));
  std::vector<int> seen(6, 0);
  for (int frame = 0; frame < 20; ++frame) {
    r.stepPass.clear();
    r.framePass.clear();
    f.engine.Frame(kFrame);
    std::vector<int> all = r.stepPass;
    all.insert(all.end(), r.framePass.begin(), r.framePass.end());
    for (const std::vector<int>* pass : {&r.stepPass, &r.framePass})
      EXPECT_TRUE(std::is_sorted(pass->begin(), pass->end())) << "frame " << frame;
    std::sort(all.begin(), all.end());
    // In the sorted list a routine that resumed in both passes would show up as two equal
    // neighbours.
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end())
        << "a routine resumed twice in frame " << frame;
    for (int id : all) ++seen[static_cast<std::size_t>(id)];
  }
  // One step a frame: a routine resumes once a frame, whatever it waits for,
  // from the frame after its start on.
  EXPECT_EQ(seen[0], 20);
  // These start in the second frame, so they can resume in at most 18 of the 20; the bound leaves
  // some slack.
  for (int id = 3; id < 6; ++id) EXPECT_GE(seen[static_cast<std::size_t>(id)], 15) << id;
}
