/*
 * Checks that SetDataProcessingOptions reaches the Java class with the right arguments, and that a
 * device without the class gives a log line instead of a failure. Each test adapts the profile
 * prepared in SetUp and must pass it to Use before calling, since SetUp only fills the copy.
 */
#include "sdk/bootstrap/audience_network_ad_settings.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "platform/android/android_device.h"

namespace {

class AudienceNetworkAdSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetStderr(false);
    profile = AndroidDevice::Current().Profile();
    profile.classes.insert(AudienceNetwork::AdSettings::JavaClassName);
  }
  std::vector<JavaCall> Calls() const {
    return AndroidDevice::Current().CallsTo(AudienceNetwork::AdSettings::JavaClassName,
                                            "setDataProcessingOptions");
  }
  DeviceProfile profile;
  CaptureLogSink sink;
};

}  // namespace

// The short form must send one Java argument and the long form three. An empty option list is
// still sent, as an empty array.
TEST_F(AudienceNetworkAdSettingsTest, PassesBothFormsAsJavaArguments) {
  AndroidDevice::Current().Use(profile);
  AudienceNetwork::AdSettings::SetDataProcessingOptions({});
  AudienceNetwork::AdSettings::SetDataProcessingOptions({"LDU"}, 0, 0);
  auto calls = Calls();
  ASSERT_EQ(calls.size(), 2u);
  ASSERT_EQ(calls[0].args.size(), 1u);
  EXPECT_EQ(calls[0].args[0].AsStringArray(), JavaStringArray{});
  ASSERT_EQ(calls[1].args.size(), 3u);
  EXPECT_EQ(calls[1].args[0].AsStringArray(), JavaStringArray{"LDU"});
  EXPECT_EQ(calls[1].args[1].AsInt(), 0);
  EXPECT_EQ(calls[1].args[2].AsInt(), 0);
  EXPECT_TRUE(sink.Lines().empty());
}

// The exception is caught inside the call and logged at plain Log severity, not as an error. No
// Java call is recorded, because the class lookup fails first.
TEST_F(AudienceNetworkAdSettingsTest, AMissingClassIsLoggedAndTheCallReturns) {
  profile.classes.erase(AudienceNetwork::AdSettings::JavaClassName);
  AndroidDevice::Current().Use(profile);
  AudienceNetwork::AdSettings::SetDataProcessingOptions({"LDU"}, 0, 0);
  ASSERT_EQ(sink.Lines().size(), 1u);
  EXPECT_EQ(sink.Lines()[0].severity, LogSeverity::Log);
  EXPECT_EQ(
      sink.Lines()[0].text,
      "SetDataProcessingOptions: java.lang.ClassNotFoundException: com.facebook.ads.AdSettings");
  EXPECT_TRUE(Calls().empty());
}
