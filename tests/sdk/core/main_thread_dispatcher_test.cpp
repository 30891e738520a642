/*
 * Drives MainThreadDispatcher through an Engine, frame by frame. Actions may be enqueued from
 * other threads, but they wait until Engine::Frame drains the queue on the main thread. Instance()
 * creates the dispatcher's object on first use and then returns the registered one, so each test
 * has an Engine before it asks for it. The tests also cover what becomes of the queue when an
 * action throws or the object is destroyed.
 */
#include "sdk/core/main_thread_dispatcher.h"

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/log/log.h"

using Brindlo::MainThreadDispatcher;

namespace {

constexpr double kDt = 1.0 / 60.0;

class DispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override { Debug::SetStderr(false); }
  Engine engine;
};

// Counts its own steps: it adds one before each wait, so the count is 1 after the first step and 2
// after the next frame. It never ends by itself, and the int must outlive the last frame that
// resumes it.
Routine CountFrames(int* frames) {
  for (;;) {
    ++*frames;
    co_await NextFrame();
  }
}

}  // namespace

TEST_F(DispatcherTest, InstanceCreatesOnePersistentObject) {
  MainThreadDispatcher* dispatcher = MainThreadDispatcher::Instance();
  ASSERT_NE(dispatcher, nullptr);
  EXPECT_EQ(dispatcher->gameObject().name, "BrindloMainThreadDispatcher");
  EXPECT_EQ(dispatcher->gameObject().scene(), &engine.PersistentScene());
  EXPECT_EQ(MainThreadDispatcher::Instance(), dispatcher);
}

TEST(DispatcherThreads, ActionsFromBackgroundThreadsRunNextFrameInOrderOnTheMainThread) {
  Debug::SetStderr(false);
  Engine engine;
  MainThreadDispatcher* dispatcher = MainThreadDispatcher::Instance();
  engine.Frame(kDt);
  const std::thread::id mainThread = std::this_thread::get_id();
  std::vector<std::string> ran;  // touched on the main thread only
  bool allOnMain = true;
  auto record = [&](std::string name) {
    // The name is captured by copy because the parameter is gone by the time the action runs; the
    // other captures are references to locals of the test.
    return [&, name] {
      ran.push_back(name);
      allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
    };
  };
  std::thread first([&] {
    MainThreadDispatcher::Instance()->Enqueue(record("a1"));
    MainThreadDispatcher::Instance()->Enqueue(record("a2"));
  });
  // Joining before the second thread starts fixes the order a1, a2, b1. With both threads running
  // at once, b1 could land anywhere.
  first.join();
  std::thread second([&] { dispatcher->Enqueue(record("b1")); });
  second.join();
  EXPECT_TRUE(ran.empty());
  engine.Frame(kDt);
  EXPECT_EQ(ran, (std::vector<std::string>{"a1", "a2", "b1"}));
  EXPECT_TRUE(allOnMain);
}

TEST(DispatcherThreads, ManyThreadsEnqueueWhileTheMainThreadDrains) {
  Debug::SetStderr(false);
  Engine engine;
  MainThreadDispatcher* dispatcher = MainThreadDispatcher::Instance();
  // A plain int is enough: the worker threads only enqueue, and the increments happen in the drain
  // on the main thread.
  int runs = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 100; ++i) dispatcher->Enqueue([&] { ++runs; });
    });
  }
  // How many actions these frames catch depends on scheduling. The frame after the joins runs
  // whatever is left, which makes the total exactly 8 * 100 = 800.
  for (int frame = 0; frame < 20; ++frame) engine.Frame(kDt);
  for (auto& t : threads) t.join();
  engine.Frame(kDt);
  EXPECT_EQ(runs, 800);
  EXPECT_EQ(dispatcher->PendingCount(), 0);
}

TEST_F(DispatcherTest, AnActionThatEnqueuesRunsItsChildInTheSameDrain) {
  MainThreadDispatcher* dispatcher = MainThreadDispatcher::Instance();
  std::vector<std::string> ran;
  dispatcher->Enqueue([&] {
    ran.push_back("parent");
    dispatcher->Enqueue([&] { ran.push_back("child"); });
  });
  dispatcher->Enqueue([&] { ran.push_back("second"); });
  engine.Frame(kDt);
  // The child joins the back of the queue, behind "second", yet runs in the same frame: the drain
  // also takes actions added while it is going on.
  EXPECT_EQ(ran, (std::vector<std::string>{"parent", "second", "child"}));
}

TEST_F(DispatcherTest, AFailingActionLeavesTheDrainAndTheRestRunNextFrame) {
  MainThreadDispatcher* dispatcher = MainThreadDispatcher::Instance();
  CaptureLogSink sink;
  std::vector<std::string> ran;
  dispatcher->Enqueue([&] { ran.push_back("first"); });
  dispatcher->Enqueue([] { throw std::runtime_error("boom"); });
  dispatcher->Enqueue([&] { ran.push_back("after"); });
  engine.Frame(kDt);
  EXPECT_EQ(ran, std::vector<std::string>{"first"});
  ASSERT_EQ(sink.Lines().size(), 1u);
  EXPECT_EQ(sink.Lines()[0].severity, LogSeverity::Exception);
  EXPECT_NE(sink.Lines()[0].text.find("boom"), std::string::npos);
  // The throwing action has already left the queue. If it were still at the front, it would throw
  // again and "after" would not run.
  engine.Frame(kDt);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "after"}));
}

TEST_F(DispatcherTest, DestroyingTheObjectClearsTheRegistration) {
  MainThreadDispatcher* first = MainThreadDispatcher::Instance();
  engine.Frame(kDt);
  // Starts true and is cleared only by the pending action, so it stays true if that action is
  // discarded with the object.
  bool dropped = true;
  first->Enqueue([&] { dropped = false; });
  Destroy(first->gameObject());
  engine.Frame(kDt);  // the deferred destroy happens here
  EXPECT_TRUE(dropped);
  EXPECT_EQ(engine.Find("BrindloMainThreadDispatcher"), nullptr);

  MainThreadDispatcher* second = MainThreadDispatcher::Instance();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->gameObject().name, "BrindloMainThreadDispatcher");
  EXPECT_NE(engine.Find("BrindloMainThreadDispatcher"), nullptr);
  bool ran = false;
  second->Enqueue([&] { ran = true; });
  engine.Frame(kDt);
  EXPECT_TRUE(ran);
}

TEST_F(DispatcherTest, ASecondDispatcherDestroysItsOwnObject) {
  MainThreadDispatcher* registered = MainThreadDispatcher::Instance();
  GameObject& extra = GameObject::Create("Extra");
  extra.AddComponent<MainThreadDispatcher>();
  // The object counts as dead as soon as the component is added, because a dispatcher is already
  // registered.
  EXPECT_FALSE(extra.IsAlive());
  engine.Frame(kDt);
  EXPECT_EQ(engine.Find("Extra"), nullptr);
  EXPECT_EQ(MainThreadDispatcher::Instance(), registered);
}

TEST_F(DispatcherTest, ADispatcherPlacedByHandStaysButIsNotRegistered) {
  GameObject& placed = GameObject::Create("Placed");
  auto& byHand = placed.AddComponent<MainThreadDispatcher>();
  EXPECT_TRUE(placed.IsAlive());
  // Here the hand-placed one comes first, so there was no registered dispatcher to yield to.
  // Instance() does not adopt it but makes its own.
  MainThreadDispatcher* registered = MainThreadDispatcher::Instance();
  EXPECT_NE(registered, &byHand);
  EXPECT_TRUE(placed.IsAlive());
}

TEST_F(DispatcherTest, EnqueuedRoutineStartsAtTheNextDrainOnTheDispatchersObject) {
  MainThreadDispatcher* dispatcher = MainThreadDispatcher::Instance();
  int frames = 0;
  dispatcher->EnqueueRoutine(CountFrames(&frames));
  EXPECT_EQ(frames, 0);
  engine.Frame(kDt);
  EXPECT_EQ(frames, 1);  // first step inside the drain
  EXPECT_EQ(dispatcher->RunningRoutineCount(), 1);
  // The dispatcher's object lives in the persistent scene, so its routine goes on when the active
  // scene is unloaded.
  engine.UnloadScene(engine.ActiveScene());  // scene changes do not stop it
  engine.Frame(kDt);
  EXPECT_EQ(frames, 2);
}
