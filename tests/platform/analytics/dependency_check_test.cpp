/*
 * Drives a dependency check through the service clock and looks at what its continuations see. A
 * stepped service is configured with a profile that sets the status or error and the delay, the
 * check is requested, continuations are attached, and the clock is then moved by hand, so the
 * tests need no real waiting. The results land in an Outcome that the test reads afterwards. The
 * last two tests use a bare check and the app's default instance without the service.
 */
#include "platform/analytics/dependency_check.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "platform/analytics/analytics_app.h"
#include "platform/analytics/analytics_service.h"
#include "platform/services/service_clock.h"
#include "platform/services/thread_label.h"

namespace {

struct Outcome {
  int runs = 0;
  std::string thread;
  bool faulted = false;
  DependencyStatus status = DependencyStatus::Available;
  std::string error;
};

// The returned continuation keeps a reference, so the Outcome must outlive the moment the check
// completes. Result() throws for a failed check; the catch stores the message and leaves status at
// its Available default, so a failure has to be read from faulted and error.
DependencyCheck::Continuation Observe(Outcome& o) {
  return [&o](const DependencyCheck& check) {
    ++o.runs;
    o.thread = CurrentThreadLabel();
    o.faulted = check.IsFaulted();
    try {
      o.status = check.Result();
    } catch (const DependencyCheckError& e) {
      o.error = e.what();
    }
  };
}

AnalyticsProfile Profile(DependencyStatus status, double delay = 0.5) {
  AnalyticsProfile profile;
  profile.dependencyStatus = status;
  profile.checkDelaySeconds = delay;
  return profile;
}

class DependencyCheckThreads : public ::testing::Test {
 protected:
  void TearDown() override { AnalyticsService::Shutdown(); }
};

}  // namespace

TEST_F(DependencyCheckThreads, CompletesOnTheServiceThreadAfterTheDelay) {
  for (DependencyStatus status : {DependencyStatus::Available, DependencyStatus::UnavilableMissing,
                                  DependencyStatus::UnavailableOther}) {
    AnalyticsService::Configure({{}, Profile(status), ServiceThreadMode::Stepped});
    DependencyCheck check = AnalyticsApp::CheckAndFixDependenciesAsync();
    Outcome seen;
    check.ContinueWith(Observe(seen));
    // 0.49 s falls just short of the 0.5 s delay and the next 0.01 s reaches it. For Available the
    // status equals Outcome's default, so the run count is what proves the continuation ran.
    ServiceClock::AdvanceBy(0.49);
    EXPECT_FALSE(check.IsCompleted());
    ServiceClock::AdvanceBy(0.01);
    ASSERT_EQ(seen.runs, 1);
    EXPECT_EQ(seen.thread, "analytics");
    EXPECT_FALSE(seen.faulted);
    EXPECT_EQ(seen.status, status);
  }
}

TEST_F(DependencyCheckThreads, AFailedCheckHasNoStatus) {
  AnalyticsProfile profile;
  profile.checkError = "services unreachable";
  AnalyticsService::Configure({{}, profile, ServiceThreadMode::Stepped});
  Outcome seen;
  AnalyticsApp::CheckAndFixDependenciesAsync().ContinueWith(Observe(seen));
  ServiceClock::AdvanceBy(profile.checkDelaySeconds);
  ASSERT_EQ(seen.runs, 1);
  EXPECT_TRUE(seen.faulted);
  EXPECT_EQ(seen.error, "services unreachable");
}

TEST_F(DependencyCheckThreads, AThrowingContinuationEndsAloneAndTheOthersStillRun) {
  AnalyticsService::Configure(
      {{}, Profile(DependencyStatus::Available), ServiceThreadMode::Stepped});
  DependencyCheck check = AnalyticsApp::CheckAndFixDependenciesAsync();
  Outcome second;
  check.ContinueWith([](const DependencyCheck& c) {
    (void)c;
    throw DependencyCheckError("boom");
  });
  check.ContinueWith(Observe(second));
  // The sink has to be in place before the clock moves, because the exception is thrown and logged
  // during AdvanceBy.
  CaptureLogSink log;
  ServiceClock::AdvanceBy(0.5);
  EXPECT_EQ(second.runs, 1);
  EXPECT_TRUE(log.HasSubstring("boom"));
}

TEST_F(DependencyCheckThreads, AContinuationAddedAfterCompletionRunsOnTheServiceThread) {
  AnalyticsService::Configure(
      {{}, Profile(DependencyStatus::Available), ServiceThreadMode::Stepped});
  DependencyCheck check = AnalyticsApp::CheckAndFixDependenciesAsync();
  ServiceClock::AdvanceBy(0.5);
  ASSERT_TRUE(check.IsCompleted());
  Outcome late;
  check.ContinueWith(Observe(late));
  EXPECT_EQ(late.runs, 0);  // not inside the call
  // A step of zero runs the waiting continuation without moving time.
  ServiceClock::AdvanceBy(0);
  ASSERT_EQ(late.runs, 1);
  EXPECT_EQ(late.thread, "analytics");
}

TEST_F(DependencyCheckThreads, ShutdownDropsACheckThatHasNotCompleted) {
  AnalyticsService::Configure(
      {{}, Profile(DependencyStatus::Available, 3600), ServiceThreadMode::Stepped});
  DependencyCheck check = AnalyticsApp::CheckAndFixDependenciesAsync();
  AnalyticsService::Shutdown();
  // Reaches the full delay, so only the shutdown can explain a check that is still pending.
  ServiceClock::AdvanceBy(3600);
  EXPECT_FALSE(check.IsCompleted());
}

TEST(DependencyCheck, ResultBeforeCompletionThrows) {
  DependencyCheck check = DependencyCheck::Pending();
  EXPECT_THROW(check.Result(), DependencyCheckError);
  check.Complete(DependencyStatus::UnavailableUpdating);
  check.Complete(DependencyStatus::Available);  // a check completes once
  EXPECT_EQ(check.Result(), DependencyStatus::UnavailableUpdating);
}

TEST(AnalyticsApp, DefaultInstanceIsOneObject) {
  EXPECT_NE(AnalyticsApp::DefaultInstance(), nullptr);
  EXPECT_EQ(AnalyticsApp::DefaultInstance(), AnalyticsApp::DefaultInstance());
}
