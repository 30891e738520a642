// A headless run with every ad unit on (assets/settings/all_units.json): the
// audio ad after interstitials, with its revenue in the attribution store,
// the billboards with their impressions, and the app's pause reaching the audio ad.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/attribution/attribution_store.h"
#include "tests/app/e2e/fishfling_run.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

std::string AllUnitsFile() {
  return (fs::path(FISHFLING_ASSET_DIR) / "settings" / "all_units.json").string();
}

// Follows one run through what it leaves behind: the SDK's log lines, the services' log lines, and
// then the records in the attribution store, which must agree with the log.
TEST(AllUnitsRun, TheAudioAdAndTheBillboardsRunAndPay) {
  fs::path dir = FreshRunDir("AllUnits");
  // The pause falls at 20 s and lasts 1 s, well inside the 75 s, so both the True and the False
  // call are logged before the run ends.
  FishflingRun run = RunFishfling(
      dir, HeadlessArgs(dir, {"--seconds", "75", "--log-level", "Info", "--sdk-settings",
                              AllUnitsFile(), "--pause-at", "20", "--pause-seconds", "1"}));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> sdk = SdkLines(run.err);
  for (const char* line :
       {"[SOLVANY][INFO] Initializing APS", "[SOLVANY][INFO] Creating PlayOn",
        "[SOLVANY][INFO] Initializing Adverty", "[SOLVANY][INFO] Creating Adverty",
        "[SOLVANY][INFO] PlayOn OnApplicationPause(True)",
        "[SOLVANY][INFO] PlayOn OnApplicationPause(False)"}) {
    // The SDK's lines are compared whole, so a change in their wording or prefix fails here.
    EXPECT_NE(std::find(sdk.begin(), sdk.end(), line), sdk.end()) << line;
  }
  EXPECT_EQ(CountLines(run.err, "audioads: initialised"), 1);
  EXPECT_GE(CountLines(run.err, "audioads: playing the AudioLogoAd spot (6.0 s)"), 1);
  EXPECT_EQ(CountLines(run.err, "billboard: started"), 1);
  EXPECT_EQ(CountLines(run.err, "billboard: 4 campaigns ready"), 1);
  // The boards under the stages' platforms come into view as the fish moves on.
  std::istringstream lines(run.err);
  int billboards = 0;
  for (std::string line; std::getline(lines, line);) {
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // test.
    if (line.rfind("billboard: impression of \"", 0) != 0) continue;
    ++billboards;
    // The expression must match the entire line, so nothing may follow the board's name, as in "on
    // Stage12Billboard".
    EXPECT_THAT(line, ::testing::MatchesRegex(".* on Stage[0-9]+Billboard"));
  }
  EXPECT_GE(billboards, 2);

  // The store is read once the process has ended, so nothing is still writing to it.
  auto read = AttributionStore::ReadAll(DataDir(dir) / AttributionStore::FileName);
  ASSERT_TRUE(read.ok) << read.error;
  int audio = 0;
  for (const AttributionRecord& r : read.records) {
    // The store also takes revenue from other ad platforms, which is not counted here.
    if (r.ad.adPlatform != "odeeo") continue;
    ++audio;
    EXPECT_EQ(r.ad.currency, "USD");
    // 2.5 per mille is the price of a thousand impressions, so one is worth 2.5 / 1000 = 0.0025.
    EXPECT_DOUBLE_EQ(r.ad.revenue, 0.0025);
    EXPECT_EQ(r.ad.adPlacementName, "fishfling-logo");
    EXPECT_EQ(r.ad.adType, "AudioLogoAd");
  }
  // One record for each logged impression: a lost record and a doubled one both break the
  // equality.
  EXPECT_EQ(audio, CountLines(run.err,
                              "audioads: impression of the AudioLogoAd at "
                              "fishfling-logo (2.5 per mille)"));
  // Without this, a run with no impression and no record would pass as 0 == 0.
  EXPECT_GE(audio, 1);
}

TEST(AllUnitsRun, ASettingsFileThatDoesNotReadEndsTheRunNamingIt) {
  fs::path dir = FreshRunDir("BadSettings");
  fs::create_directories(dir);
  const fs::path bad = dir / "settings.json";
  // The unnamed stream is closed at the end of this statement, so the file is complete before the
  // run starts.
  std::ofstream(bad)
      << R"({"type": "SolvanySettings", "adSettings": {"playOnInterstitialCount": "two"}})";
  FishflingRun run =
      RunFishfling(dir, HeadlessArgs(dir, {"--seconds", "1", "--sdk-settings", bad.string()}));
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_THAT(run.err, HasSubstr("fishfling: SDK settings " + bad.string() +
                                 ": \"playOnInterstitialCount\": type must be number"));
}

}  // namespace
