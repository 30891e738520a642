/*
 * Checks what Adverty hands to the billboard service when it starts and how the main camera is
 * passed on later. One case constructs Adverty directly, once per device and consent state, and
 * inspects the recorded start. The other goes through AdsManager's start-up and then changes the
 * camera on the running service.
 */
#include "sdk/ads/adverty.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/camera/camera_brain.h"
#include "platform/android/android_device.h"
#include "platform/billboard/billboard_service.h"
#include "sdk/ads/ads_manager.h"
#include "sdk/privacy/privacy.h"
#include "testing/shipped_device.h"
#include "tests/sdk/ads/ads_fixture.h"

namespace Brindlo {
namespace {

using Lines = std::vector<std::string>;

// One start with its inputs (device data, consent flag, CCPA string) and the values that must
// reach the service. Between the first two cases hasConsent and ccpa change together, and
// restrictUserData turns from false to true with them.
struct StartCase {
  const char* device;
  bool hasConsent;
  const char* ccpa;
  bool restrictUserData;
  std::string consentString;
  int gdprApplied;
};

class AdvertyThread : public AdsFixture {};

TEST_F(AdvertyThread, TheServiceStartsWithTheKeyModeAndConsentState) {
  WriteSettings({{"AOS_AdvertyApiKey", "billboard-key"}});
  const StartCase cases[] = {
      {"consent_platform.json", true, "1YNN", false, "CPXxRfAPXxRfAAfKABENB-CgAAAAAAAAAAYgAAAAAAAA",
       1},
      {"consent_platform.json", false, "1YYN", true, "CPXxRfAPXxRfAAfKABENB-CgAAAAAAAAAAYgAAAAAAAA",
       1},
      // No consent-management data: empty string, 0 and the bootstrap's string.
      {"default.json", true, "1YNN", false, "", 0},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " " + c.ccpa);
    AndroidDevice::Current().Use(ShippedDevice(c.device));
    Privacy::HAS_ATT_CONSENT = c.hasConsent;
    Privacy::CCPA_STRING = c.ccpa;
    // Starts() must hold this case's start alone, so the service is configured anew before Adverty
    // is constructed.
    BillboardService::Configure(BillboardProfile{});
    TakeLines();
    // The camera handle is empty here; the service starts without one.
    Adverty adverty{Handle<GameObject>()};
    EXPECT_EQ(TakeLines(), Lines{"Initializing Adverty"});
    ASSERT_EQ(BillboardService::Get().Starts().size(), 1u);
    const BillboardStart start = BillboardService::Get().Starts()[0];
    EXPECT_EQ(start.apiKey, "billboard-key");
    EXPECT_EQ(start.mode, BillboardMode::Mobile);
    EXPECT_EQ(start.restrictUserData, c.restrictUserData);
    EXPECT_EQ(start.userData.consentString, c.consentString);
    EXPECT_EQ(start.userData.gdprApplied, c.gdprApplied);
    EXPECT_EQ(start.userData.usPrivacy, c.ccpa);
    EXPECT_TRUE(start.features.empty());
    adverty.Dispose();
    EXPECT_EQ(TakeLines(), Lines{"Terminating Adverty"});
    EXPECT_FALSE(BillboardService::Get().IsRunning());
  }
}

TEST_F(AdvertyThread, TheSceneMainCameraIsGivenAtStartUpAndAChangeReachesTheService) {
  WriteSettings({{"AOS_AdvertyApiKey", "billboard-key"}, {"adInitializationDelay", 0.1}});
  GameObject& main = GameObject::Create("Main Camera");
  main.AddComponent<CameraBrain>();
  Run(0.1);
  // No ad type is active, so no unit is created and the run soon reaches the Adverty step. The API
  // key in the settings is needed, as an empty one makes that step skip the initialization.
  AdsManager::Initialize(AdType{});
  Run(0.5);
  BillboardService& service = BillboardService::Get();
  EXPECT_TRUE(service.IsRunning());
  EXPECT_EQ(service.MainCamera().Get(), &main);
  Lines lines = TakeLines();
  // The start-up writes other lines first, so only the last two are compared.
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
            (Lines{"Initializing Adverty", "Creating Adverty"}));

  GameObject& other = GameObject::Create("Ending Camera");
  AdsManager::ChangeAdvertyCamera(Handle<GameObject>(other));
  EXPECT_EQ(service.MainCamera().Get(), &other);
  // An empty handle is refused with a line, and the camera set before stays in use.
  AdsManager::ChangeAdvertyCamera(Handle<GameObject>());
  EXPECT_EQ(service.MainCamera().Get(), &other);
  EXPECT_EQ(TakeLines(), (Lines{"Ending Camera is set to Adverty main camera",
                                "Cannot set null as a Adverty main camera!"}));
  // The service is already running, so a second start returns false.
  EXPECT_FALSE(AdsManager::InitializeAdverty(Handle<GameObject>(main)));
}

}  // namespace
}  // namespace Brindlo
