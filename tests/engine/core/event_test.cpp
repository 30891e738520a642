/*
 * Exercises an event that keeps a list of handlers: free functions and methods bound to a target
 * are added, removed and invoked, first on one thread and then from eight at once. Handlers only
 * bump counters, so a test reads from them how often each one ran. freeCalls lives as long as the
 * process, so a test that reads it has to reset it first.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/event.h"

namespace {

int freeCalls = 0;
void FreeHandler() {
  ++freeCalls;
}

struct Counter {
  std::atomic<int> n{0};  // invokes may run on several threads at once
  void Bump() { ++n; }
};

TEST(Events, RemoveThenAddSubscribesOnce) {
  StaticEvent e;
  freeCalls = 0;
  e += FreeHandler;
  e -= FreeHandler;
  e += FreeHandler;
  e -= FreeHandler;
  e += FreeHandler;
  e.Invoke();
  EXPECT_EQ(freeCalls, 1);
}

TEST(Events, MemberHandlersAreIdentifiedByTargetAndMethod) {
  StaticEvent e;
  Counter a, b;
  e += Action<>::Of<&Counter::Bump>(&a);
  e += Action<>::Of<&Counter::Bump>(&b);
  e -= Action<>::Of<&Counter::Bump>(&a);
  e.Invoke();
  EXPECT_EQ(a.n, 0);
  EXPECT_EQ(b.n, 1);
}

TEST(Events, RemovingAnAbsentHandlerChangesNothing) {
  StaticEvent e;
  Counter a;
  e += Action<>::Of<&Counter::Bump>(&a);
  e -= FreeHandler;
  e.Invoke();
  EXPECT_EQ(a.n, 1);
}

TEST(Events, OneShotRunsOnceAndEmpties) {
  StaticEvent e;
  Counter a;
  e += Action<>::Of<&Counter::Bump>(&a);
  e.InvokeOnce();
  e.InvokeOnce();
  EXPECT_EQ(a.n, 1);
  EXPECT_TRUE(e.Empty());
}

TEST(Events, HandlerAddedDuringInvokeRunsNextTime) {
  StaticEvent e;
  Counter a;
  // The first Invoke runs only this lambda, so a.n stays 0. The second runs the Bump that was
  // added meanwhile, which makes it 1.
  e += Action<>(&e, [&] { e += Action<>::Of<&Counter::Bump>(&a); });
  e.Invoke();
  EXPECT_EQ(a.n, 0);
  e.Invoke();
  EXPECT_EQ(a.n, 1);
}

TEST(EventThreads, AddAndRemoveFromEightThreadsLosesAndDoublesNothing) {
  StaticEvent e;
  constexpr int kThreads = 8, kPerThread = 200;
  // Sized once and never grown: the handlers keep pointers to the elements.
  std::vector<Counter> counters(kThreads * kPerThread);
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < kPerThread; ++i) {
        Counter* c = &counters[t * kPerThread + i];
        e += Action<>::Of<&Counter::Bump>(c);
        if (i % 2 == 1) {  // odd ones are removed and added again: still once
          e -= Action<>::Of<&Counter::Bump>(c);
          e += Action<>::Of<&Counter::Bump>(c);
        }
        if (i % 4 == 2) e -= Action<>::Of<&Counter::Bump>(c);  // these leave for good
        e.Invoke();  // concurrent invokes see a consistent list
      }
    });
  }
  go = true;
  for (auto& th : threads) th.join();
  // Invokes during the race left counts that depend on timing. With all threads joined they are
  // cleared, so one Invoke shows how often each handler is subscribed.
  for (auto& c : counters) c.n = 0;
  e.Invoke();
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kPerThread; ++i)
      EXPECT_EQ(counters[t * kPerThread + i].n, i % 4 == 2 ? 0 : 1) << t << "/" << i;
  // i % 4 == 2 holds for 50 of a thread's 200 handlers, so 150 stay: 8 * 150 = 1200.
  EXPECT_EQ(e.Count(), kThreads * kPerThread * 3 / 4);
}

}  // namespace
