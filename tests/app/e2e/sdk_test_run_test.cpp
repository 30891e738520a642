// `fishfling sdk-test --headless --press ...`: the SDK test scene driven from
// the command line, its buttons pressed through the pointer input.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/app/e2e/fishfling_run.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Every ad loads in 0.5 s and fills, so the buttons' states follow the presses.
fs::path FillingVendors(const fs::path& dir) {
  nlohmann::json vendors = ReadAsset("vendors/default.json");
  for (const char* format : {"interstitial", "rewarded", "banner"}) {
    vendors["mediation"][format]["fillRate"] = 1.0;
    vendors["mediation"][format]["loadLatencySeconds"] = 0.5;
  }
  fs::path file = dir / "vendors.json";
  std::ofstream(file) << vendors.dump();
  return file;
}

// The report of one press: from its "sdk-test: press NAME" line to the next press or the end.
std::string PressReport(const std::string& out, const std::string& handler, int nth = 1) {
  std::size_t at = std::string::npos;
  for (int i = 0; i < nth; ++i) {
    at = out.find("sdk-test: press " + handler + " (", at == std::string::npos ? 0 : at + 1);
    if (at == std::string::npos) return "";
  }
  std::size_t end = out.find("sdk-test: ", at + 1);
  return out.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

class SdkTestRun : public ::testing::Test {
 protected:
  FishflingRun Press(const std::string& name, const std::string& list, const char* after) {
    dir = FreshRunDir(name);
    FishflingRun run = RunFishfling(
        dir, {"sdk-test", "--headless", "--data-dir", DataDir(dir).string(), "--log-level", "Info",
              "--vendors", FillingVendors(dir).string(), "--press-after", after, "--press", list});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run;
  }
  fs::path dir;
};

TEST_F(SdkTestRun, BannerRewardedEventAndReviewButtonsDoWhatTheySay) {
  const FishflingRun run = Press("Panel",
                                 "Ads_InitializeAdsManager,Ads_HideBN,Ads_ShowBN,Ads_ShowRV,"
                                 "Events_TryStage,Events_ClearStage,Show_Review,"
                                 "Show_MediationDebugger,Ads_DisableBN,Ads_DisableRV,Ads_DisableIS",
                                 "8");
  // The settings start the ads manager on load: the button says so and is off.
  EXPECT_THAT(PressReport(run.out, "Ads_InitializeAdsManager"),
              HasSubstr("AdsManager is already initializing or initialized!"));
  EXPECT_THAT(run.out, HasSubstr("Ads_InitializeAdsManager: \"Ads Manager Initialized\" disabled"));

  // The banner shows once it has loaded: hiding it first, then showing it again.
  const std::string hide = PressReport(run.out, "Ads_HideBN");
  EXPECT_THAT(hide, HasSubstr("sdk-test: press Ads_HideBN (\"Hide Banner\" enabled)"));
  EXPECT_THAT(hide, HasSubstr("[SOLVANY][INFO] Hide Banner"));
  EXPECT_THAT(hide, HasSubstr("Ads_ShowBN: \"Show Banner\" enabled"));
  EXPECT_THAT(hide, HasSubstr("Ads_HideBN: \"Hide Banner\" disabled"));
  const std::string show = PressReport(run.out, "Ads_ShowBN");
  EXPECT_THAT(show, HasSubstr("[SOLVANY][INFO] Show Banner"));
  EXPECT_THAT(show, HasSubstr("Ads_ShowBN: \"Show Banner\" disabled"));
  EXPECT_THAT(show, HasSubstr("Ads_HideBN: \"Hide Banner\" enabled"));

  const std::string rewarded = PressReport(run.out, "Ads_ShowRV");
  EXPECT_THAT(rewarded, HasSubstr("(\"Show Rewarded\" enabled)"));
  EXPECT_THAT(rewarded, HasSubstr("[SOLVANY][INFO] SHOW LOADING CANVAS"));
  EXPECT_THAT(rewarded, HasSubstr("loading overlay: shown"));
  // The ad closes by itself 5.2 s later; the reward is paid and the overlay goes.
  EXPECT_EQ(CountLines(run.out, "  [SOLVANY][INFO] -- Your Reward --"), 1) << run.out;
  EXPECT_EQ(CountLines(run.out, "  [SOLVANY][INFO] HIDE LOADING CANVAS"), 1) << run.out;
  EXPECT_THAT(PressReport(run.out, "Ads_DisableIS"), HasSubstr("loading overlay: hidden"));

  EXPECT_THAT(PressReport(run.out, "Show_Review"),
              HasSubstr("[SOLVANY][INFO] Waiting for review flow operation to finish"));
  EXPECT_THAT(PressReport(run.out, "Show_MediationDebugger"),
              HasSubstr("mediation debugger: shown"));
  EXPECT_THAT(PressReport(run.out, "Ads_DisableBN"), HasSubstr("Disposing Banner Ad"));
  EXPECT_THAT(PressReport(run.out, "Ads_DisableRV"), HasSubstr("Disposing Rewarded Ad"));
  EXPECT_THAT(PressReport(run.out, "Ads_DisableIS"), HasSubstr("Disposing Interstitial Ad"));

  // The two event buttons send stage 1's try and clear; the test scene has
  // no fish, so no deaths.
  FishflingRun report = RunFishfling(dir, {"report", "--data-dir", DataDir(dir).string()});
  ASSERT_EQ(report.exitCode, 0) << report.err;
  EXPECT_THAT(report.out, ::testing::ContainsRegex("\n *1 +1 +1 +0 *\n")) << report.out;
}

TEST_F(SdkTestRun, TheInterstitialButtonWaitsForTheIntervalThenShowsUnderTheOverlay) {
  const FishflingRun run = Press("Interstitial", "Ads_ShowIS,Ads_ShowIS,Ads_ShowIS", "29");
  // At 29 s the interval of 30 s since start-up is not over.
  const std::string early = PressReport(run.out, "Ads_ShowIS", 1);
  EXPECT_THAT(early,
              ::testing::ContainsRegex("\\(\"Waiting for 1\\.0[0-9] seconds\\.\\.\" disabled\\)"));
  EXPECT_THAT(early, Not(HasSubstr("SHOW LOADING CANVAS")));
  const std::string shown = PressReport(run.out, "Ads_ShowIS", 2);
  EXPECT_THAT(shown, HasSubstr("(\"Show Interstitial\" enabled)"));
  EXPECT_THAT(shown, HasSubstr("[SOLVANY][INFO] Show Interstitial"));
  EXPECT_THAT(shown, HasSubstr("[SOLVANY][INFO] SHOW LOADING CANVAS"));
  EXPECT_THAT(shown, HasSubstr("loading overlay: shown"));
}

TEST_F(SdkTestRun, BeforeTheAdsManagerStartsTheAdButtonsWaitDisabled) {
  const FishflingRun run = Press("Early", "Ads_ShowRV", "0");
  EXPECT_THAT(run.out, HasSubstr("sdk-test: press Ads_ShowRV (\"Loading Rewarded..\" disabled)"));
  EXPECT_THAT(PressReport(run.out, "Ads_ShowRV"), Not(HasSubstr("Show Rewarded")));
  EXPECT_THAT(run.out, HasSubstr("Ads_ShowIS: \"Loading Interstitial..\" disabled"));
  EXPECT_THAT(run.out, HasSubstr("Ads_ShowBN: \"Show Banner\" disabled"));
  EXPECT_THAT(run.out, HasSubstr("Ads_HideBN: \"Hide Banner\" disabled"));
}

TEST(SdkTestRunInput, ANameThatIsNoHandlerIsBadInput) {
  for (const char* list : {"Ads_ShowRV,Ads_Nope", "Ads_ShowRV,,Ads_ShowIS", "rm -rf"}) {
    SCOPED_TRACE(list);
    fs::path dir = FreshRunDir("BadPress");
    FishflingRun run = RunFishfling(
        dir, {"sdk-test", "--headless", "--data-dir", DataDir(dir).string(), "--press", list});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.err, HasSubstr("is no handler of the SDK test scene"));
    EXPECT_THAT(run.out, Not(HasSubstr("sdk-test: press")));
  }
}

}  // namespace
