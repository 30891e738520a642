/*
 * Drives the tracker through its start-up states and compares what reaches the analytics store and
 * the attribution records. Calls made before the tracker is ready are held and replayed after
 * app_open, while revenue reports from that time are dropped. The thread name stored with an event
 * tells a replayed call ("analytics") from one sent directly ("main") or from a revenue callback
 * ("mediation"). Other tests make the dependency check fail, or let it complete while the main
 * thread is still making calls.
 */
#include "sdk/events/event_tracker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "engine/log/log.h"
#include "platform/mediation/mediation_service.h"
#include "platform/services/service_clock.h"
#include "platform/services/thread_label.h"
#include "sdk/events/stage_value.h"
#include "tests/sdk/events/event_tracker_fixture.h"

using Brindlo::EventTracker;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using Parameters = std::vector<AnalyticsParameter>;

/// name(param=value, ...) for one event; "name" alone when it has no parameters.
std::string Describe(const AnalyticsEventRecord& e) {
  // A missing parameter list and an empty one stay distinct in the text: the first gives "null"
  // for an event of that name, the second "empty()".
  if (!e.parameters) return e.name;
  std::string text = e.name + "(";
  for (std::size_t i = 0; i < e.parameters->size(); ++i) {
    const AnalyticsParameter& p = (*e.parameters)[i];
    if (i > 0) text += ", ";
    text += p.name + "=" + (p.IsText() ? p.Text() : std::to_string(p.Number()));
  }
  return text + ")";
}

// Turns a whole event list into texts, so that one ElementsAre checks names, parameters and order
// together.
std::vector<std::string> Describe(const std::vector<AnalyticsEventRecord>& events) {
  std::vector<std::string> texts;
  for (const auto& e : events) texts.push_back(Describe(e));
  return texts;
}

MediationAdInfo AdInfo(std::string network, double revenue) {
  MediationAdInfo info;
  info.networkName = std::move(network);
  info.revenue = revenue;
  return info;
}

/// Raises a revenue callback the way the mediation service does: on a thread of its own.
void RaiseOnMediationThread(MediationAdEvent& event, const MediationAdInfo& info) {
  // The immediate join makes the call synchronous: when this returns, the handlers have run and
  // the test can read the events. It also keeps the captured references valid for the thread's
  // whole life.
  std::thread([&] {
    // The stored events carry this name, which the revenue test checks.
    SetCurrentThreadName("mediation");
    event.Invoke("unit-1", info);
  }).join();
}

// TEST_F takes the fixture class name as the suite name, so this empty class puts the tests below
// in the suite EventTrackerThreads.
class EventTrackerThreads : public EventTrackerFixture {};

}  // namespace

TEST_F(EventTrackerThreads, StageEventsWhenReady) {
  Start();
  BecomeReady();
  ASSERT_TRUE(EventTracker::IsReady());
  struct Case {
    bool clear;
    int stage;
    const char* value;
    std::vector<std::string> milestones;
  };
  // Clearing 10 or 30 adds a milestone, while clearing 0, 40 or -10 adds none, so being a multiple
  // of ten is not enough. Tries add none here. The number is padded to three digits after its
  // sign, so -5 becomes "Stage -005".
  const Case cases[] = {
      {false, 7, "Stage 007", {}},
      {false, 1234, "Stage 1234", {}},
      {false, -5, "Stage -005", {}},
      {true, 10, "Stage 010", {"Stage_10"}},
      {true, 0, "Stage 000", {}},
      {true, 40, "Stage 040", {}},
      {true, 30, "Stage 030", {"Stage_30"}},
      {true, -10, "Stage -010", {}},
  };
  for (const Case& c : cases) {
    // Events and milestones pile up over the loop, so each case is judged by what it adds to the
    // earlier totals.
    std::vector<std::string> milestonesBefore = Milestones();
    std::size_t before = Events().size();
    if (c.clear) {
      EventTracker::ClearStage(c.stage, "Stage");
    } else {
      EventTracker::TryStage(c.stage, "Stage");
    }
    auto events = Events();
    ASSERT_EQ(events.size(), before + 1) << c.stage;
    EXPECT_EQ(events.back().name, c.clear ? "Clear" : "Try");
    EXPECT_EQ(events.back().parameters, (Parameters{{"Stage", c.value}})) << c.stage;
    EXPECT_EQ(events.back().thread, "main");
    std::vector<std::string> after = Milestones();
    // Skips the milestones that were there before. For stage 30 the list has grown from {Stage_10}
    // to {Stage_10, Stage_30}, which leaves {Stage_30}. This relies on the records only being
    // appended to.
    std::vector<std::string> added(after.begin() + milestonesBefore.size(), after.end());
    EXPECT_EQ(added, c.milestones) << c.stage;
  }
}

// Only the analytics event waits for start-up; the attribution milestone goes out at once. The
// replay sends the milestone a second time, so one early clear of stage 20 gives two Stage_20
// records but a single Clear event.
TEST_F(EventTrackerThreads, AClearBeforeReadySendsItsMilestoneNowAndAgainOnReplay) {
  Start();
  EventTracker::ClearStage(20, "Stage");
  EXPECT_THAT(Milestones(), ElementsAre("Stage_20"));
  EXPECT_THAT(Events(), IsEmpty());
  BecomeReady();
  EXPECT_THAT(Milestones(), ElementsAre("Stage_20", "Stage_20"));
  EXPECT_THAT(Describe(Events()), ElementsAre("app_open", "Clear(Stage=Stage 020)"));
}

TEST_F(EventTrackerThreads, CallsBeforeReadyArriveInOrderRightAfterAppOpen) {
  Start();
  // The map is shared with the held call, so the edits made below, before the replay, show up in
  // the event. It is sent as x(a=added, k=new), with a ahead of k although k was put in first.
  auto map = std::make_shared<EventTracker::Parameters>(EventTracker::Parameters{{"k", "old"}});
  EventTracker::TryStage(1, "Stage");
  EventTracker::ClearStage(1, "Stage");
  EventTracker::LogCustomEvent("x", map);
  EventTracker::LogCustomEvent("null", nullptr);
  EventTracker::LogCustomEvent("empty", std::make_shared<EventTracker::Parameters>());
  (*map)["k"] = "new";  // the held call reads the map when it is replayed
  (*map)["a"] = "added";
  // Finishing the bootstrap is not enough to release the held calls; the dependency check must
  // complete too.
  FinishBootstrap();
  EXPECT_THAT(Events(), IsEmpty());  // the check has not completed yet
  CompleteCheck();

  auto events = Events();
  EXPECT_THAT(Describe(events),
              ElementsAre("app_open", "Try(Stage=Stage 001)", "Clear(Stage=Stage 001)",
                          "x(a=added, k=new)", "null", "empty()"));
  // The replay runs on the thread that completes the check, so calls made on the main thread are
  // stored under "analytics". Once ready, a call is sent from its caller's thread, as the "after"
  // event shows.
  for (const auto& e : events) EXPECT_EQ(e.thread, "analytics") << e.name;

  EventTracker::LogCustomEvent("after", nullptr);
  EXPECT_EQ(Events().back().name, "after");
  EXPECT_EQ(Events().back().thread, "main");
  // A null map is stored as no parameter list at all, not as an empty list.
  EXPECT_FALSE(Events().back().parameters.has_value());
}

TEST_F(EventTrackerThreads, RevenueReportsGiveAdImpressionsOnlyOnceReady) {
  // Counts interstitial reports only, through a handler added before the tracker starts. Two such
  // reports are raised below, one before the tracker is ready and one after.
  int otherHandlerCalls = 0;
  MediationService::InterstitialCallbacks.OnAdRevenuePaidEvent.Add(
      {&otherHandlerCalls,
       [&](const std::string&, const MediationAdInfo&) { ++otherHandlerCalls; }});
  Start();
  // One report comes before the bootstrap has finished and the next between the bootstrap and the
  // check. Both must be dropped, so the two halves of the not-ready state are covered.
  RaiseOnMediationThread(MediationService::InterstitialCallbacks.OnAdRevenuePaidEvent,
                         AdInfo("AppLovin", 0.5));
  FinishBootstrap();
  RaiseOnMediationThread(MediationService::RewardedCallbacks.OnAdRevenuePaidEvent,
                         AdInfo("AppLovin", 0.5));
  CompleteCheck();
  EXPECT_THAT(Describe(Events()), ElementsAre("app_open"));  // dropped, not replayed

  RaiseOnMediationThread(MediationService::InterstitialCallbacks.OnAdRevenuePaidEvent,
                         AdInfo("AppLovin", 0.0123));
  RaiseOnMediationThread(MediationService::RewardedCallbacks.OnAdRevenuePaidEvent,
                         AdInfo("Meta", 0.25));
  RaiseOnMediationThread(MediationService::BannerCallbacks.OnAdRevenuePaidEvent,
                         AdInfo("", 0.0004));
  auto events = Events();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[1].parameters, (Parameters{{"ad_platform", "MAX"},
                                              {"ad_source", "AppLovin"},
                                              {"ad_format", "Interstitial"},
                                              {"ad_placement", "IS"},
                                              {"currency", "USD"},
                                              {"value", 0.0123}}));
  EXPECT_EQ(events[2].parameters, (Parameters{{"ad_platform", "MAX"},
                                              {"ad_source", "Meta"},
                                              {"ad_format", "Rewarded Video"},
                                              {"ad_placement", "RV"},
                                              {"currency", "USD"},
                                              {"value", 0.25}}));
  // The banner event has five parameters instead of six, as it carries no ad_placement. An empty
  // network name is still sent, as an empty ad_source.
  EXPECT_EQ(events[3].parameters, (Parameters{{"ad_platform", "MAX"},
                                              {"ad_source", ""},
                                              {"ad_format", "Banner"},
                                              {"currency", "USD"},
                                              {"value", 0.0004}}));
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(events[i].name, "ad_impression");
    EXPECT_EQ(events[i].thread, "mediation");
  }
  EXPECT_EQ(otherHandlerCalls, 2);  // the tracker subscribed beside it
}

TEST_F(EventTrackerThreads, AnUnavailableServiceIsNamedAndNothingIsEverSent) {
  // Set ahead of Start, which passes the profile to the analytics service.
  profile.dependencyStatus = DependencyStatus::UnavailableOther;
  CaptureLogSink log;
  Start();
  EventTracker::TryStage(1, "Stage");
  EventTracker::ClearStage(10, "Stage");
  BecomeReady();
  // Calls made after the failed check must vanish just like those held before it.
  EventTracker::TryStage(2, "Stage");
  EventTracker::LogCustomEvent("x", nullptr);
  RaiseOnMediationThread(MediationService::InterstitialCallbacks.OnAdRevenuePaidEvent,
                         AdInfo("AppLovin", 0.5));
  // Another minute on the service clock gives a late retry or replay the chance to show itself.
  ServiceClock::AdvanceBy(60);
  EXPECT_EQ(log.Count("Could not resolve all Firebase dependencies: UnavailableOther"), 1);
  EXPECT_FALSE(EventTracker::IsReady());
  EXPECT_THAT(Events(), IsEmpty());
  // Stage_10 appears once here, not twice as after a successful start: the held clear is never
  // replayed.
  EXPECT_THAT(Milestones(), ElementsAre("Stage_10"));  // attribution goes on
}

TEST_F(EventTrackerThreads, ACheckThatFailsWithoutAStatusLeavesTheTrackerNotReadyAndSilent) {
  // The check ends with an error instead of a status. There is then no status to name, so the
  // "Could not resolve" line must be absent, unlike in the test above.
  profile.checkError = "play services crashed";
  CaptureLogSink log;
  Start();
  EventTracker::TryStage(1, "Stage");
  BecomeReady();
  EventTracker::TryStage(2, "Stage");
  EXPECT_FALSE(EventTracker::IsReady());
  EXPECT_THAT(Events(), IsEmpty());
  EXPECT_FALSE(log.HasSubstring("Could not resolve"));
  EXPECT_FALSE(log.HasSubstring("[SOLVANY]")) << ::testing::PrintToString(log.Texts());
}

// The main thread keeps calling while the analytics thread completes start-up
// and replays: every call reaches the service once, in the order made.
TEST_F(EventTrackerThreads, EveryCallMadeWhileStartUpCompletesArrivesOnce) {
  Start();
  // The bootstrap is finished up front, so completing the check is the one step left for the
  // driver thread to race with.
  FinishBootstrap();
  constexpr int kCalls = 1500;
  std::atomic<bool> go{false};
  std::thread driver([&] {
    while (!go.load()) std::this_thread::yield();
    CompleteCheck();
  });
  for (int k = 0; k < kCalls; ++k) {
    // Calls 0 to 199 are made while the driver still waits, so they are certain to be held. Later
    // calls may be held or sent directly, depending on how far the replay has come.
    if (k == 200) go = true;  // a held list exists when the race starts
    EventTracker::TryStage(k, "Stage");
    // Held calls are quicker to make than to send: give the replay time to
    // catch up and close the list while calls keep coming.
    for (int i = 0; k >= 200 && i < 400; ++i) std::this_thread::yield();
  }
  driver.join();
  auto events = Events();
  // 1500 calls plus app_open make 1501 events; a lost call or a doubled one would change the
  // total.
  ASSERT_EQ(events.size(), kCalls + 1u);
  EXPECT_EQ(events[0].name, "app_open");
  int fromMain = 0;
  for (int k = 0; k < kCalls; ++k) {
    // app_open takes index 0, so call k must be event k + 1. Comparing the stage value at each
    // position proves the order as well as the presence.
    ASSERT_EQ(events[k + 1].parameters,
              (Parameters{{"Stage", Brindlo::FormatStageValue("Stage", k)}}))
        << "call " << k;
    // Counts the calls sent directly rather than replayed. The number depends on thread timing, so
    // it is recorded as a test property and not asserted.
    fromMain += events[k + 1].thread == "main";
  }
  RecordProperty("sentFromMain", fromMain);
}
