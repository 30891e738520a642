/*
 * Checks the tracking consent answer and the stored TCF values that Privacy reads from the
 * simulated device. SetUp empties the device's preferences, and tests then store values or change
 * the profile before they ask Privacy again. The consent flag and status are static and SetUp
 * leaves them alone.
 */
#include "sdk/privacy/privacy.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "platform/android/android_device.h"
#include "sdk/core/solvany_settings.h"
#include "tests/sdk/core/resource_fixture.h"

using Brindlo::AttAuthorizationStatus;
using Brindlo::Privacy;

namespace {

class PrivacyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetStderr(false);
    resources.WriteSettings("SolvanySettings/SolvanySettings.json", "\"logLevel\": \"Info\"");
    DeviceProfile profile = AndroidDevice::Current().Profile();
    // The device is shared by the whole process, so values stored by an earlier test must go.
    profile.sharedPreferences.clear();
    AndroidDevice::Current().Use(profile);
  }
  ResourceFolder resources;
};

}  // namespace

// Relies on running before the authorization request in the same process, because that leaves the
// status at Authorized.
TEST_F(PrivacyTest, StartsWithConsentAndNoPrivacyString) {
  EXPECT_TRUE(Privacy::HAS_ATT_CONSENT);
  EXPECT_EQ(Privacy::CCPA_STRING, "");
  EXPECT_EQ(Privacy::CurrentStatus(), AttAuthorizationStatus::NotDetermined);
}

TEST_F(PrivacyTest, RequestAnswersAuthorizedFromWithinTheCall) {
  CaptureLogSink sink;
  bool returned = false;
  std::optional<AttAuthorizationStatus> answer;
  // Starts from false, so that true afterwards can only come from the request.
  Privacy::HAS_ATT_CONSENT = false;
  Privacy::RequestTrackingAuthorization([&](AttAuthorizationStatus status) {
    // The flag is set after the call returns, so a late callback would fail here.
    EXPECT_FALSE(returned);
    answer = status;
  });
  returned = true;
  // An answer that never came is an empty optional, which also fails this comparison.
  EXPECT_EQ(answer, AttAuthorizationStatus::Authorized);
  EXPECT_TRUE(Privacy::HAS_ATT_CONSENT);
  EXPECT_EQ(Privacy::CurrentStatus(), AttAuthorizationStatus::Authorized);
  EXPECT_EQ(sink.Texts(), std::vector<std::string>{"[SOLVANY][INFO] Initialize Authorized"});
}

TEST_F(PrivacyTest, TcfValuesDefaultWhenNoConsentPlatformStoredThem) {
  EXPECT_EQ(Privacy::IS_GDPR_APPLICABLE(), 0);
  EXPECT_EQ(Privacy::GDPR_STRING(), "");
}

TEST_F(PrivacyTest, TcfValuesAreReadAfreshOnEveryUse) {
  AndroidDevice& device = AndroidDevice::Current();
  device.SetPreference("IABTCF_gdprApplies", 1);
  device.SetPreference("IABTCF_TCString", "CPabc.def_-");
  EXPECT_EQ(Privacy::IS_GDPR_APPLICABLE(), 1);
  EXPECT_EQ(Privacy::GDPR_STRING(), "CPabc.def_-");
  // Second values differ from the first, so a cached read would show up.
  device.SetPreference("IABTCF_gdprApplies", 0);
  device.SetPreference("IABTCF_TCString", "CPxyz");
  EXPECT_EQ(Privacy::IS_GDPR_APPLICABLE(), 0);
  EXPECT_EQ(Privacy::GDPR_STRING(), "CPxyz");
}

TEST_F(PrivacyTest, BridgeFailuresReachTheCaller) {
  AndroidDevice& device = AndroidDevice::Current();
  // The key is read as an integer, so a string under it raises a Java exception, which must not
  // turn into the default 0.
  device.SetPreference("IABTCF_gdprApplies", "1");  // stored as a string
  EXPECT_THROW(Privacy::IS_GDPR_APPLICABLE(), JavaException);

  // Starts from the current profile and takes away just the activity, without which the string
  // cannot be read.
  DeviceProfile noActivity = device.Profile();
  noActivity.hasActivity = false;
  device.Use(noActivity);
  EXPECT_THROW(Privacy::GDPR_STRING(), JavaException);
}
