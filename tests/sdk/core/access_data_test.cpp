/*
 * Checks which record AccessData::BackupSetup returns for a platform number and which log lines it
 * leaves on the way. The fixture first writes a settings asset and an access-data asset into a
 * private resources folder, so the expected ids can be traced back to that JSON. The captured log
 * tells the direct path from the fallback one.
 */
#include "sdk/core/access_data.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "tests/sdk/core/resource_fixture.h"

using Brindlo::AccessData;
using Brindlo::RuntimePlatform;

namespace {

class AccessDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetStderr(false);
    // The expected lines are info messages, which the default Warning level would filter out.
    resources.WriteSettings("SolvanySettings/SolvanySettings.json", "\"logLevel\": \"Info\"");
    resources.Write("AccessData/AccessData.json", R"({"type": "AccessDataConfig",
      "test": {"OdeeoKey": "11111111-2222-4333-8444-555555555555", "StoreId": "1234567890", "AdvertyKey": "QUJD"},
      "android": {"InterstitialAdUnitId": "aaaaaaaaaaaaaaaa"}})");
  }
  ResourceFolder resources;
};

}  // namespace

TEST_F(AccessDataTest, AndroidBackupHasPlatformOneAndInterval30) {
  CaptureLogSink sink;
  AccessData data = AccessData::BackupSetup(static_cast<RuntimePlatform>(11));
  EXPECT_EQ(data.Platform, 1);
  EXPECT_EQ(data.InterstitialInterval, 30);
  EXPECT_EQ(data.InterstitialAdUnitId, "aaaaaaaaaaaaaaaa");
  EXPECT_FALSE(data.AdvertySandboxMode);
  EXPECT_EQ(sink.Texts(), std::vector<std::string>{"[SOLVANY][INFO] BackupSetup for MW - Android"});
}

TEST_F(AccessDataTest, OtherPlatformsFallBackToTheTestRecord) {
  CaptureLogSink sink;
  AccessData data = AccessData::BackupSetup(static_cast<RuntimePlatform>(5));
  EXPECT_EQ(sink.Texts(), (std::vector<std::string>{"[SOLVANY][INFO] BackupSetup for MW - 5",
                                                    "[SOLVANY][INFO] BackupSetup failed",
                                                    "[SOLVANY][INFO] TestSetup"}));
  // The keys come from the "test" section, but that section has no InterstitialAdUnitId, and the
  // android one is not borrowed for it.
  EXPECT_EQ(data.Platform, 1);
  EXPECT_EQ(data.InterstitialAdUnitId, "InterstitialAdUnitID");
  EXPECT_EQ(data.OdeeoKey, "11111111-2222-4333-8444-555555555555");
  EXPECT_EQ(data.StoreId, "1234567890");
  EXPECT_TRUE(data.AdvertySandboxMode);
  EXPECT_EQ(data.Extra, "");
}
