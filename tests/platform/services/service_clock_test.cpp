#include "platform/services/service_clock.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/store/store_write_queue.h"
#include "platform/services/service_thread.h"
#include "platform/services/thread_label.h"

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

// What a task sees of the thread it runs on, beside what it did.
struct Seen {
  std::thread::id id;
  std::string label;
  bool queuesStoreWrites = false;
  bool serviceTask = false;
};

Seen Look() {
  return {std::this_thread::get_id(), CurrentThreadLabel(), StoreWritesQueuedOnThisThread(),
          ServiceThread::RunningServiceTaskHere()};
}

TEST_F(ServiceClockThread, SteppedHereTasksRunOnTheAdvancingThreadAsOnTheirOwn) {
  ServiceThread own("own", ServiceThreadMode::Stepped);
  ServiceThread here("here", ServiceThreadMode::SteppedHere);
  Trace trace;
  Seen onOwn, onHere;
  here.PostAfter(2.0, [&] { trace.Add("here2"); });
  own.PostAfter(1.0, [&] {
    onOwn = Look();
    trace.Add("own1");
    here.PostAfter(0.5, [&] {
      onHere = Look();
      trace.Add("here1.5");
    });
  });
  here.PostAfter(0.5, [&] { trace.Add("here0.5@" + std::to_string(ServiceClock::Now())); });

  ServiceClock::Advance(0.25);
  EXPECT_TRUE(trace.entries.empty());
  ServiceClock::Advance(3.0);
  // One order across both kinds of thread, by due time.
  EXPECT_EQ(trace.entries, (std::vector<std::string>{"here0.5@" + std::to_string(0.5), "own1",
                                                     "here1.5", "here2"}));
  EXPECT_EQ(onHere.id, std::this_thread::get_id());
  EXPECT_EQ(onHere.label, "here");
  EXPECT_EQ(onOwn.label, "own");
  // Store writes go as a service thread's would, and only during the task.
  EXPECT_TRUE(onHere.queuesStoreWrites);
  EXPECT_EQ(onHere.queuesStoreWrites, onOwn.queuesStoreWrites);
  EXPECT_TRUE(onHere.serviceTask);
  const Seen after = Look();
  EXPECT_FALSE(after.queuesStoreWrites);
  EXPECT_FALSE(after.serviceTask);
  EXPECT_NE(after.label, "here");
}

// An advance that found nothing due remembers when the next task is; a task
// posted since, from any thread, or a thread made since, is not missed.
TEST_F(ServiceClockThread, ATaskPostedAfterAQuietAdvanceRunsAtTheNextOne) {
  ServiceThread early("early", ServiceThreadMode::SteppedHere);
  Trace trace;
  early.PostAfter(10.0, [&] { trace.Add("early10"); });
  ServiceClock::Advance(1.0);  // nothing due before 10
  early.PostAfter(0.5, [&] { trace.Add("early1.5"); });
  ServiceClock::Advance(2.0);
  EXPECT_EQ(trace.entries, (std::vector<std::string>{"early1.5"}));
  std::thread([&] { early.PostAfter(0.5, [&] { trace.Add("early2.5"); }); }).join();
  ServiceClock::Advance(3.0);
  EXPECT_EQ(trace.entries.back(), "early2.5");
  {
    ServiceThread late("late", ServiceThreadMode::SteppedHere);
    late.PostAfter(0.5, [&] { trace.Add("late3.5"); });
    ServiceClock::Advance(4.0);
    EXPECT_EQ(trace.entries.back(), "late3.5");
  }
  ServiceClock::Advance(5.0);  // the gone thread's end is no task
  EXPECT_EQ(trace.entries.size(), 3u);
  ServiceClock::Advance(10.0);
  EXPECT_EQ(trace.entries.back(), "early10");
}

TEST_F(ServiceClockThread, ASteppedHereTaskThatThrowsLeavesTheAdvancingThreadAsItWas) {
  ServiceThread here("here", ServiceThreadMode::SteppedHere);
  const std::string label = CurrentThreadLabel();
  bool ranAfter = false;
  here.Post([] { throw std::runtime_error("boom"); });
  here.Post([&] { ranAfter = true; });
  ServiceClock::Advance(0);
  EXPECT_TRUE(ranAfter);
  EXPECT_EQ(CurrentThreadLabel(), label);
  EXPECT_FALSE(StoreWritesQueuedOnThisThread());
  EXPECT_FALSE(ServiceThread::RunningServiceTaskHere());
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
