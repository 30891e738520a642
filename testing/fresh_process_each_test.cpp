// Linked into the test programs whose tests share process-wide state (the
// store, the service clock, the vendor stand-ins, the SDK's statics). CTest
// runs each test in a process of its own; run directly, a program runs them
// all in one, so before each test this puts back what a fresh process has:
// an empty in-memory store, the service clock at 0, the simulated phone with
// its default profile, the mediation, pre-bid and attribution stand-ins as
// configured by default, and the SDK's state (Brindlo::ResetSdkState).
// Fixtures then set up what their tests need.

#include <gtest/gtest.h>

#include "engine/store/player_prefs.h"
#include "platform/android/android_device.h"
#include "platform/attribution/attribution_sdk.h"
#include "platform/mediation/mediation_service.h"
#include "platform/prebid/prebid_service.h"
#include "platform/services/service_clock.h"
#include "sdk/bootstrap/sdk_state_reset.h"

namespace {

class FreshProcessBeforeEachTest : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    AndroidDevice::Current().Reset();
    Brindlo::ResetSdkState();
    MediationService::Configure(MediationProfile{});
    PrebidService::Configure(PrebidProfile{});
    AttributionSdk::Configure({});
    ServiceClock::Restart();
    PlayerPrefs::Close();  // an empty in-memory store takes its place
  }
};

const bool registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProcessBeforeEachTest);
  return true;
}();

}  // namespace
