#include "platform/services/service_clock.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/service_thread.h"

namespace {

struct Trace {
  std::mutex mutex;
  std::vector<std::string> entries;
  void Add(std::string e) {
    std::lock_guard lock(mutex);
    entries.push_back(std::move(e));
  }
};

// Every test starts with the clock at 0, as a process of its own would.
class ServiceClockThread : public ::testing::Test {
 protected:
  void SetUp() override { ServiceClock::Restart(); }
};

TEST_F(ServiceClockThread, SteppedTasksRunInDueOrderOnTheirOwnThreadsOnlyWhenAdvanced) {
  ServiceThread a("a", ServiceThreadMode::Stepped);
  ServiceThread b("b", ServiceThreadMode::Stepped);
  Trace trace;
  std::thread::id ranOn;
  a.PostAfter(2.0, [&] { trace.Add("a2@" + std::to_string(ServiceClock::Now())); });
  b.PostAfter(1.0, [&] {
    ranOn = std::this_thread::get_id();
    trace.Add("b1");
    // A task posted from a task, due within the same advance, runs in it too.
    a.PostAfter(0.5, [&] { trace.Add("a1.5"); });
  });
  a.PostAfter(5.0, [&] { trace.Add("a5"); });

  ServiceClock::Advance(0.5);
  EXPECT_TRUE(trace.entries.empty());
  ServiceClock::Advance(3.0);
  EXPECT_EQ(trace.entries, (std::vector<std::string>{"b1", "a1.5", "a2@" + std::to_string(2.0)}));
  EXPECT_EQ(ranOn, b.Id());
  EXPECT_NE(ranOn, std::this_thread::get_id());
  EXPECT_DOUBLE_EQ(ServiceClock::Now(), 3.0);
  EXPECT_EQ(a.PendingCount(), 1);
}

TEST_F(ServiceClockThread, ATaskThatThrowsIsLoggedAndTheThreadGoesOn) {
  ServiceThread a("a", ServiceThreadMode::Stepped);
  bool ranAfter = false;
  a.Post([] { throw std::runtime_error("boom"); });
  a.Post([&] { ranAfter = true; });
  ServiceClock::Advance(0);
  EXPECT_TRUE(ranAfter);
}

TEST_F(ServiceClockThread, FreeRunningThreadRunsOnceTheClockHasPassed) {
  ServiceThread free("free", ServiceThreadMode::FreeRunning);
  std::promise<double> ran;
  free.PostAfter(1.0, [&] { ran.set_value(ServiceClock::Now()); });
  ServiceClock::Advance(0.5);
  ServiceClock::Advance(1.5);
  EXPECT_GE(ran.get_future().get(), 1.0);
}

}  // namespace
