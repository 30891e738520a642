/*
 * Tests the interstitial unit over minutes of test time: retries after failed loads, the 30 s
 * interval between shows, display failures and prebid. The cases combine two sources, the times
 * and threads of mediation's load requests and the lines or values that AdsManager gives. Rewarded
 * ads take part where they share behaviour with the interstitial, in the retry thread and in
 * restarting the interval. Expected times follow from the fixture's latencies: 1 s for a load, 0.2
 * s until display and 5 s until close.
 */
#include "sdk/ads/interstitial.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/prebid/prebid_service.h"
#include "platform/services/service_clock.h"
#include "sdk/ads/ads_manager.h"
#include "tests/sdk/ads/ads_fixture.h"

namespace Brindlo {
namespace {

using Lines = std::vector<std::string>;

class InterstitialThread : public AdsFixture {
 protected:
  // Gives the request times of one format in the order of the requests, so neighbouring entries
  // yield the wait between two loads.
  std::vector<double> LoadTimes(MediationAdFormat format) {
    std::vector<double> times;
    for (const auto& r : mediation.TestControls().LoadRequests())
      if (r.format == format) times.push_back(r.time);
    return times;
  }
  /// The wait of the too-frequently line, or -1 when there is none.
  double WaitInLine(const Lines& lines) {
    const std::string head = "You are trying to show interstitial ad too frequently.\nPlease wait ";
    // The number follows the fixed head of the line directly; strtod reads it and stops at the
    // text behind it.
    for (const std::string& line : lines)
      if (line.rfind(head, 0) == 0) return std::strtod(line.c_str() + head.size(), nullptr);
    return -1;
  }
};

TEST_F(InterstitialThread, FailedLoadsRetryAfter25_50_75_75AndASuccessResetsTo25) {
  WriteSettings();
  for (int i = 0; i < 4; ++i)
    mediation.TestControls().ForceNextLoad(MediationAdFormat::Interstitial, "is-unit", false);
  AdsManager::Initialize(AdType::Interstitial);
  // The requests fall at 0, 26, 77, 153 and 229 s: each wait starts 1 s after the request before
  // it. The fifth load fills at 230 s, so 240 s holds the whole series.
  Run(240.0);
  std::vector<double> t = LoadTimes(MediationAdFormat::Interstitial);
  ASSERT_EQ(t.size(), 5u);
  // Each load fails 1 s after its request; the retry waits from the failure.
  const double waits[] = {25, 50, 75, 75};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(t[i + 1] - (t[i] + 1.0), waits[i], 1e-6) << i;
  ASSERT_TRUE(AdsManager::IsInterstitialReady());

  // The failure is set before the show because the reload is requested when the ad closes. Shown
  // at 240 s, the ad closes at 245.2 s, its reload fails at 246.2 s and the retry follows at 271.2
  // s. A wait of 25 s there, not 75 s, shows that the earlier success reset the series.
  mediation.TestControls().ForceNextLoad(MediationAdFormat::Interstitial, "is-unit", false);
  ASSERT_TRUE(AdsManager::ShowInterstitial());
  Run(40.0);  // closed, reloaded (fails), retried 25 s later
  t = LoadTimes(MediationAdFormat::Interstitial);
  ASSERT_EQ(t.size(), 7u);
  EXPECT_NEAR(t[6] - (t[5] + 1.0), 25.0, 1e-6);
}

// Both types fail, but only the interstitial is disabled, so the rewarded retry serves as the
// control: it proves that the frames ran long enough for a retry to happen.
TEST_F(InterstitialThread, RetriesResumeOnAWorkerThreadAndStopLoadingOnceTheTypeIsDisabled) {
  WriteSettings({{"adInitializationDelay", 0.1}});
  mediation.TestControls().ForceNextLoad(MediationAdFormat::Interstitial, "is-unit", false);
  mediation.TestControls().ForceNextLoad(MediationAdFormat::Rewarded, "rv-unit", false);
  AdsManager::Initialize(AdType::Interstitial | AdType::Rewarded);
  Run(2.0);  // both failed; their retries wait 25 s
  AdsManager::DisableInterstitial();
  Run(30.0);
  // Still one request: the interstitial's retry was due at about 26 s but no longer loads.
  EXPECT_EQ(LoadTimes(MediationAdFormat::Interstitial).size(), 1u);
  ASSERT_EQ(LoadTimes(MediationAdFormat::Rewarded).size(), 2u);
  std::thread::id retryThread;
  // The loop keeps the last match, so retryThread is the thread of the retry and not of the first
  // load.
  for (const auto& r : mediation.TestControls().LoadRequests())
    if (r.format == MediationAdFormat::Rewarded) retryThread = r.thread;
  EXPECT_NE(retryThread, std::this_thread::get_id());
  EXPECT_NE(retryThread, mediation.TestControls().CallbackThreadId());
}

// The first interval counts from the unit's creation at 0 s, so at 10 s there are 20 s left and a
// show is refused. The show at 31 s passes, and from then on the close counts, not the show:
// closed at 36.2 s, the next ad is allowed from 66.2 s.
TEST_F(InterstitialThread, TheIntervalHoldsBackShowsUntil30SecondsAfterStartAndAfterEachClose) {
  WriteSettings();
  std::vector<std::thread::id> before;
  std::atomic<int> after{0};
  AdsManager::OnBeforeInterstitial() +=
      Action<>(this, [&] { before.push_back(std::this_thread::get_id()); });
  AdsManager::OnAfterInterstitial() += Action<>(this, [&] { ++after; });
  AdsManager::Initialize(AdType::Interstitial);
  RunUntil(10.0);
  TakeLines();
  EXPECT_NEAR(AdsManager::GetTimeUntilNextInterstitial(), 20.0, 1e-3);
  EXPECT_FALSE(AdsManager::ShowInterstitial());
  Lines lines = TakeLines();
  EXPECT_NEAR(WaitInLine(lines), 20.0, 1e-3);
  EXPECT_EQ(mediation.TestControls().LoadRequests().size(), 1u);  // a refused show requests no load

  RunUntil(31.0);
  EXPECT_TRUE(AdsManager::ShowInterstitial());
  EXPECT_EQ(TakeLines(), Lines{"Show Interstitial"});
  ASSERT_EQ(before.size(), 1u);
  // OnBeforeInterstitial runs inside ShowInterstitial on the caller's thread, which is why a plain
  // vector is enough for it while the after counter is atomic.
  EXPECT_EQ(before[0], std::this_thread::get_id());
  Run(5.25);  // displayed at 31.2, closed at 36.2
  EXPECT_FALSE(mediation.Screen().ShowingFullscreenAd().has_value());
  EXPECT_EQ(after.load(), 1);
  double closedAt = 36.2;
  EXPECT_NEAR(AdsManager::GetTimeUntilNextInterstitial(), closedAt + 30 - Now(), 1e-3);

  RunUntil(closedAt + 29.0);
  // The reload has filled long ago, so the refusal below comes from the interval and not from a
  // missing ad.
  EXPECT_TRUE(AdsManager::IsInterstitialReady());
  EXPECT_FALSE(AdsManager::ShowInterstitial());
  // One frame of tolerance is needed because RunUntil may stop up to a frame after the asked time.
  EXPECT_NEAR(WaitInLine(TakeLines()), 1.0, kFrame + 1e-3);
  RunUntil(closedAt + 30.1);
  EXPECT_TRUE(AdsManager::ShowInterstitial());
}

TEST_F(InterstitialThread, ADisplayFailureRunsOnAfterShowOnceAndDoesNotRestartTheInterval) {
  WriteSettings();
  std::atomic<int> after{0};
  AdsManager::OnAfterInterstitial() += Action<>(this, [&] { ++after; });
  AdsManager::Initialize(AdType::Interstitial);
  RunUntil(31.0);
  mediation.TestControls().FailNextShow(MediationAdFormat::Interstitial, "is-unit");
  EXPECT_TRUE(AdsManager::ShowInterstitial());
  Run(1.5);  // the failure requests a load, which fills 1 s later
  EXPECT_EQ(after.load(), 1);
  EXPECT_EQ(mediation.TestControls().LoadRequests().size(), 2u);
  // This show, at about 32.5 s, could not pass if the failed display had restarted the 30 s
  // interval.
  EXPECT_TRUE(AdsManager::ShowInterstitial());
}

// The forced failure leaves the unit without an ad at 2 s, when the interval would refuse a show
// as well. The line names the missing ad, so that check comes first. The second request stems from
// the show itself, as the retry is not due before 26 s.
TEST_F(InterstitialThread, WithoutALoadedAdShowWritesItsLineAndRequestsALoad) {
  WriteSettings();
  mediation.TestControls().ForceNextLoad(MediationAdFormat::Interstitial, "is-unit", false);
  AdsManager::Initialize(AdType::Interstitial);
  Run(2.0);
  TakeLines();
  EXPECT_FALSE(AdsManager::ShowInterstitial());
  EXPECT_EQ(TakeLines(), Lines{"Interstitial ad is not loaded yet"});
  EXPECT_EQ(mediation.TestControls().LoadRequests().size(), 2u);
}

// The parameter is the value of resetTimerOnRewarded.
class ResetTimerOnRewardedThread : public InterstitialThread,
                                   public ::testing::WithParamInterface<bool> {};

TEST_P(ResetTimerOnRewardedThread, AClosedRewardedAdRestartsTheIntervalOnlyWhenAsked) {
  WriteSettings({{"resetTimerOnRewarded", GetParam()}, {"adInitializationDelay", 0.1}});
  AdsManager::Initialize(AdType::Interstitial | AdType::Rewarded);
  RunUntil(40.0);
  ASSERT_TRUE(AdsManager::ShowRewarded([] {}));
  // The ad shown at 40 s closes at 45.2 s. With the setting on, about 29 s are left at 46 s; with
  // it off, the interval from the start ended at 30 s and the value is negative, which means a
  // show is allowed.
  Run(6.0);  // rewarded, closed at 45.2
  float left = AdsManager::GetTimeUntilNextInterstitial();
  if (GetParam())
    EXPECT_NEAR(left, 45.2 + 30 - Now(), 1e-3);
  else
    EXPECT_LT(left, 0);
  EXPECT_EQ(AdsManager::ShowInterstitial(), !GetParam());
}

// This also covers the parameterized case of the same suite that is defined below.
INSTANTIATE_TEST_SUITE_P(Both, ResetTimerOnRewardedThread, ::testing::Bool());

// The reward callback alone restarts the interval when resetTimerOnRewarded
// was set at the unit's creation.
TEST_P(ResetTimerOnRewardedThread, ARewardAloneRestartsTheIntervalOnlyWhenAsked) {
  WriteSettings({{"resetTimerOnRewarded", GetParam()}, {"adInitializationDelay", 0.1}});
  AdsManager::Initialize(AdType::Interstitial | AdType::Rewarded);
  RunUntil(40.0);
  // The reward is raised without showing an ad, so no close can restart the interval in its place.
  mediation.TestControls().RaiseReward("rv-unit");
  Run(0.1);
  float left = AdsManager::GetTimeUntilNextInterstitial();
  if (GetParam())
    EXPECT_NEAR(left, 30.0, kFrame * 2 + 1e-3);
  else
    EXPECT_LT(left, 0);
}

// The parameter is the prebid answer, bid or no bid.
class InterstitialPrebidThread : public InterstitialThread,
                                 public ::testing::WithParamInterface<bool> {};

TEST_P(InterstitialPrebidThread, WithAPrebidKeyTheFirstLoadWaitsForTheAnswerAndCarriesIt) {
  bool bid = GetParam();
  WriteSettings({{"AOS_APS_AppID", "aps-app"}, {"AOS_APS_IS_SlotID", "is-slot"}});
  PrebidService::Get().ForceNextAnswer(bid);
  AdsManager::Initialize(AdType::Interstitial);
  Lines lines = TakeLines();
  // Guards the range of five lines taken below.
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(
      Lines(lines.begin(), lines.begin() + 5),
      (Lines{"Initializing AdsManager..", "Initializing APS", "Skipping banner initialization",
             "Createing Interstitial Ad", "Loading APS Interstitial"}));
  PrebidService& prebid = PrebidService::Get();
  EXPECT_TRUE(prebid.IsInitialized());
  PrebidSettings bidding = prebid.Settings();
  EXPECT_EQ(bidding.mediationNetwork, PrebidMediationNetwork::Mediation);
  EXPECT_TRUE(bidding.useGeoLocation);
  EXPECT_TRUE(bidding.testMode);
  EXPECT_TRUE(bidding.logging);
  // No load may be requested before the prebid answer, which arrives after 0.5 s; the 0.6 s run
  // that follows passes it.
  EXPECT_TRUE(LoadTimes(MediationAdFormat::Interstitial).empty());
  Run(0.6);
  EXPECT_EQ(LoadTimes(MediationAdFormat::Interstitial).size(), 1u);
  // Both answers lead to one load, and the key of the extra parameter tells which of them it
  // carries.
  const char* key = bid ? "amazon_ad_response" : "amazon_ad_error";
  EXPECT_TRUE(mediation.TestControls()
                  .LocalExtraParameter(MediationAdFormat::Interstitial, "is-unit", key)
                  .has_value());
  auto requests = prebid.Requests();
  ASSERT_EQ(requests.size(), 1u);
  // The interstitial asks for a video bid of 320 by 480, using the slot ID from the settings and
  // not the ad unit ID.
  EXPECT_EQ(requests[0].kind, PrebidAdKind::Video);
  EXPECT_EQ(requests[0].width, 320);
  EXPECT_EQ(requests[0].height, 480);
  EXPECT_EQ(requests[0].slotId, "is-slot");
}

INSTANTIATE_TEST_SUITE_P(BidAndNoBid, InterstitialPrebidThread, ::testing::Bool());

}  // namespace
}  // namespace Brindlo
