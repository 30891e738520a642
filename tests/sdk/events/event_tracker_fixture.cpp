/*
 * Runs the tracker against stepped services and a fresh data directory, leaving each start-up
 * stage to the test. SetUp only prepares the directory, so a test can still edit the profile
 * before Start configures the services and loads the scene. FinishBootstrap and CompleteCheck then
 * advance start-up, in that order in BecomeReady. Results are read back from the event store and
 * the attribution records.
 */
#include "tests/sdk/events/event_tracker_fixture.h"

#include <unistd.h>

#include "platform/analytics/analytics_event_store.h"
#include "platform/analytics/analytics_service.h"
#include "platform/attribution/attribution_sdk.h"
#include "platform/services/service_clock.h"
#include "sdk/bootstrap/solvany.h"

namespace fs = std::filesystem;

void EventTrackerFixture::SetUp() {
  // The test name and process id keep tests that run at the same time out of each other's
  // directory.
  dir = fs::temp_directory_path() /
        ("fishfling-tracker-" +
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
         std::to_string(::getpid()));
  fs::remove_all(dir);
}

void EventTrackerFixture::TearDown() {
  // The service stores into dir, so it is shut down before the directory is removed.
  AnalyticsService::Shutdown();
  engine.reset();
  fs::remove_all(dir);
}

void EventTrackerFixture::Start() {
  AnalyticsService::Configure({dir, profile, ServiceThreadMode::Stepped});
  // The store is there before the first event, as in a run past its first
  // frame: a test reads it empty.
  AnalyticsService::OpenStore();
  AttributionSdk::Configure({});
  engine = std::make_unique<Engine>();
  Scene& scene = engine->AttachScene(std::make_unique<Scene>("Game"));
  engine->NotifySceneLoaded(scene);
}

void EventTrackerFixture::FinishBootstrap() {
  // The end of the bootstrap's main-thread step: initialised, then the
  // one-shot list runs.
  Brindlo::Solvany::isInitialized = true;
  Brindlo::Solvany::onSolvanyInitialized.InvokeOnce();
}

void EventTrackerFixture::CompleteCheck() {
  ServiceClock::AdvanceBy(profile.checkDelaySeconds);
}

std::vector<AnalyticsEventRecord> EventTrackerFixture::Events() const {
  auto read = AnalyticsEventStore::ReadAll(dir / AnalyticsEventStore::FileName);
  EXPECT_TRUE(read.ok) << read.error;
  return read.events;
}

std::vector<std::string> EventTrackerFixture::Milestones() const {
  std::vector<std::string> names;
  // Ad revenue records share this list and are skipped.
  for (const AttributionRecord& r : AttributionSdk::Records())
    if (r.kind == AttributionRecordKind::Event) names.push_back(r.name);
  return names;
}
