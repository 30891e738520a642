// The tracker's start-up with the real SDK bootstrap: held until the
// bootstrap has finished, then started by it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "platform/analytics/analytics_event_store.h"
#include "platform/analytics/analytics_service.h"
#include "platform/android/android_device.h"
#include "platform/attribution/attribution_sdk.h"
#include "platform/mediation/mediation_service.h"
#include "platform/services/service_clock.h"
#include "platform/social/social_sdk.h"
#include "sdk/bootstrap/solvany.h"
#include "sdk/events/event_tracker.h"

namespace fs = std::filesystem;
using Brindlo::EventTracker;

TEST(EventTrackerBootstrapThreads, CallsAreHeldUntilTheBootstrapAndTheCheckHaveFinished) {
  Debug::SetStderr(false);
  // The bootstrap registers its start-up from its own file; make sure the
  // linker keeps that file in this test program.
  [[maybe_unused]] volatile auto keep = &Brindlo::Solvany::AfterSceneLoad;
  const fs::path dir =
      fs::temp_directory_path() / ("fishfling-tracker-bootstrap-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  setenv("SOLVANY_MAX_KEY", "test-max-key", 1);
  setenv("SOLVANY_SINGULAR_API_KEY", "test-api-key", 1);
  setenv("SOLVANY_SINGULAR_SECRET_KEY", "test-secret", 1);
  AndroidDevice::Current().Use(
      DeviceProfile::Load(fs::path(FISHFLING_ASSET_DIR) / "devices" / "default.json"));
  MediationProfile mediation;
  mediation.initDelaySeconds = 1.0;
  MediationService::Configure(mediation, ServiceThreadMode::Stepped);
  SocialSdk::Configure({});
  AttributionSdk::Configure({});
  AnalyticsProfile analytics;
  analytics.checkDelaySeconds = 0.4;
  AnalyticsService::Configure({dir, analytics, ServiceThreadMode::Stepped});
  {
    Engine engine;
    ServiceClock::AttachToEngine();
    Scene& scene = engine.AttachScene(std::make_unique<Scene>("Game"));
    engine.NotifySceneLoaded(scene);
    EventTracker::TryStage(0, "Stage");

    auto stored = [&] { return AnalyticsEventStore::ReadAll(dir / "analytics.sqlite").events; };
    engine.RunFor(2.1, 1.0 / 60);  // consent asked, vendor SDKs starting
    EventTracker::ClearStage(0, "Stage");
    engine.RunFor(1.1, 1.0 / 60);  // mediation ready: the bootstrap finishes, the check starts
    ASSERT_TRUE(Brindlo::Solvany::isInitialized);
    EXPECT_FALSE(EventTracker::IsReady());
    EXPECT_TRUE(stored().empty());
    engine.RunFor(0.5, 1.0 / 60);  // the check completes on the analytics thread
    EXPECT_TRUE(EventTracker::IsReady());
    auto events = stored();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].name, "app_open");
    EXPECT_EQ(events[1].name, "Try");
    EXPECT_EQ(events[2].name, "Clear");
    AnalyticsService::Shutdown();
  }
  fs::remove_all(dir);
}
