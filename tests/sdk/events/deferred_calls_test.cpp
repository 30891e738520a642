#include "sdk/events/deferred_calls.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <latch>
#include <random>
#include <thread>
#include <vector>

using Brindlo::DeferredCalls;

TEST(DeferredCalls, ReplaysOldestFirstThenRefuses) {
  DeferredCalls calls;
  std::vector<int> seen;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(calls.Defer([&seen, i] { seen.push_back(i); }));
  EXPECT_FALSE(calls.IsClosed());
  EXPECT_EQ(calls.ReplayAndClose(), 3);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(calls.IsClosed());
  EXPECT_FALSE(calls.Defer([&seen] { seen.push_back(99); }));
  EXPECT_EQ(calls.ReplayAndClose(), 0);
  EXPECT_EQ(seen.size(), 3u);
}

TEST(DeferredCalls, ACallDeferredDuringTheReplayRunsInTheSameReplay) {
  DeferredCalls calls;
  std::vector<int> seen;
  calls.Defer([&] {
    seen.push_back(1);
    EXPECT_TRUE(calls.Defer([&] { seen.push_back(2); }));
  });
  EXPECT_EQ(calls.ReplayAndClose(), 2);
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST(DeferredCalls, CallsNeverReplayedAreFreed) {
  // Left to the destructor (the failed start-up keeps its list): no leak.
  DeferredCalls calls;
  auto held = std::make_shared<int>(0);
  calls.Defer([held] {});
  EXPECT_EQ(held.use_count(), 2);
}

// The main thread makes calls while a worker replays and closes the list.
// Every call must run exactly once, and in the order it was made. The sink
// uses relaxed atomics only, so it adds no ordering that could hide a race in
// the list itself from ThreadSanitizer.
TEST(DeferredCallsThreads, EveryCallRunsExactlyOnceInOrderWhileTheWorkerCloses) {
  constexpr int kRuns = 4000;
  constexpr int kCalls = 48;
  std::mt19937 random(20240517);
  for (int run = 0; run < kRuns; ++run) {
    DeferredCalls calls;
    std::array<std::atomic<int>, kCalls> runs{};
    std::array<std::atomic<int>, kCalls> order{};
    std::atomic<int> sequence{0};
    auto call = [&](int k) {
      return [&runs, &order, &sequence, k] {
        runs[k].fetch_add(1, std::memory_order_relaxed);
        order[k].store(sequence.fetch_add(1, std::memory_order_relaxed), std::memory_order_relaxed);
      };
    };
    auto make = [&](int k) {
      if (!calls.Defer(call(k))) call(k)();
    };
    const int before = static_cast<int>(random() % 8);  // calls held before the race
    for (int k = 0; k < before; ++k) make(k);
    std::latch start(2);
    std::thread worker([&] {
      start.arrive_and_wait();
      calls.ReplayAndClose();
    });
    start.arrive_and_wait();
    for (int k = before; k < kCalls; ++k) make(k);
    worker.join();
    calls.ReplayAndClose();  // picks up calls deferred after the worker closed: must be none

    for (int k = 0; k < kCalls; ++k) {
      ASSERT_EQ(runs[k].load(), 1) << "run " << run << " call " << k;
      if (k > 0) {
        ASSERT_LT(order[k - 1].load(), order[k].load()) << "run " << run << " call " << k;
      }
    }
  }
}
