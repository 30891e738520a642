/*
 * Follows the banner unit from creation to disposal through AdsManager, reading the results from
 * the mediation service's screen. Without a prebid key the banner is created during Initialize;
 * with one, creation waits for the prebid answer. The remaining cases cover a failed load, which
 * makes the unit build its banner again, and a disposed unit, which must ignore later failures.
 */
#include "sdk/ads/banner.h"

#include <gtest/gtest.h>

#include "platform/prebid/prebid_service.h"
#include "sdk/ads/ads_manager.h"
#include "tests/sdk/ads/ads_fixture.h"

namespace Brindlo {
namespace {

using Lines = std::vector<std::string>;

class BannerThread : public AdsFixture {};

TEST_F(BannerThread, WithoutAPrebidKeyTheBannerIsCreatedAndShownAtOnce) {
  WriteSettings({{"bannerPosition", 1}});
  AdsManager::Initialize(AdType::Banner);
  EXPECT_TRUE(mediation.Screen().BannerExists("bn-unit"));
  EXPECT_TRUE(AdsManager::IsBannerDisplayed());
  EXPECT_TRUE(AdsManager::IsBannerReady());  // before any ad has loaded
  Run(1.5);
  ASSERT_EQ(mediation.Screen().Banners().size(), 1u);
  // The setting's value 1 stands for TopCenter.
  EXPECT_EQ(mediation.Screen().Banners()[0].position, BannerPosition::TopCenter);
  AdsManager::HideBanner();
  EXPECT_FALSE(AdsManager::IsBannerDisplayed());
  EXPECT_TRUE(mediation.Screen().Banners().empty());
}

// The parameter is the prebid answer: true for a bid, false for none.
class BannerPrebidThread : public BannerThread, public ::testing::WithParamInterface<bool> {};

TEST_P(BannerPrebidThread, WithAPrebidKeyTheBannerWaitsForTheAnswerAndCarriesIt) {
  bool bid = GetParam();
  WriteSettings({{"AOS_APS_AppID", "aps-app"}, {"AOS_APS_BN_SlotID", "bn-slot"}});
  // The answer must be chosen before Initialize, which sends the request.
  PrebidService::Get().ForceNextAnswer(bid);
  AdsManager::Initialize(AdType::Banner);
  Lines lines = TakeLines();
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 4),
            (Lines{"Initializing AdsManager..", "Initializing APS", "Createing Banner Ad",
                   "Loading APS Banner"}));
  EXPECT_FALSE(mediation.Screen().BannerExists("bn-unit"));
  // Pre-bids take 0.5 s, so 0.6 s is enough for the answer but too short for a 1 s banner load.
  Run(0.6);
  EXPECT_TRUE(mediation.Screen().BannerExists("bn-unit"));
  // Either answer lets the banner be created; it only changes which extra parameter the banner
  // carries.
  const char* key = bid ? "amazon_ad_response" : "amazon_ad_error";
  EXPECT_TRUE(mediation.TestControls()
                  .LocalExtraParameter(MediationAdFormat::Banner, "bn-unit", key)
                  .has_value());
  auto requests = PrebidService::Get().Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].kind, PrebidAdKind::Banner);
  EXPECT_EQ(requests[0].width, 320);
  EXPECT_EQ(requests[0].height, 50);
  EXPECT_EQ(requests[0].slotId, "bn-slot");
  EXPECT_TRUE(PrebidService::Get().Settings().testMode);
}

INSTANTIATE_TEST_SUITE_P(BidAndNoBid, BannerPrebidThread, ::testing::Bool());

TEST_F(BannerThread, ALoadFailureRecreatesAndReshowsTheBanner) {
  WriteSettings();
  mediation.TestControls().ForceNextLoad(MediationAdFormat::Banner, "bn-unit", false);
  AdsManager::Initialize(AdType::Banner);
  // The load fails 1 s after creation. Stopping just behind that shows the new "Show Banner" as
  // the last line, before the second load can fill.
  Run(1.02);
  Lines lines = TakeLines();
  EXPECT_NE(
      std::find(lines.begin(), lines.end(),
                "Banner ad failed to load with error code: NoFill, and message: No ad to show"),
      lines.end());
  EXPECT_EQ(lines.back(), "Show Banner");
  Run(1.5);
  ASSERT_EQ(mediation.Screen().Banners().size(), 1u);
  EXPECT_TRUE(mediation.Screen().Banners()[0].loaded);
}

TEST_F(BannerThread, DisposeHidesAndDestroysAndLaterFailuresNoLongerReachTheUnit) {
  WriteSettings();
  AdsManager::Initialize(AdType::Banner);
  // The banner is followed by the default 2 s delay, so stopping at 2.5 s keeps late start-up
  // lines out of the comparison below.
  Run(2.5);  // past the end of the start-up run
  TakeLines();
  AdsManager::DisableBanner();
  EXPECT_EQ(TakeLines(), (Lines{"Disposing Banner Ad", "Hide Banner"}));
  EXPECT_FALSE(mediation.Screen().BannerExists("bn-unit"));
  // A failure of any banner is raised for every subscriber; the unit has left.
  mediation.TestControls().ForceNextLoad(MediationAdFormat::Banner, "bn-unit", false);
  // Creating the banner in mediation directly, under the same ID, raises a failure that a unit
  // still subscribed would log and answer with a new banner.
  mediation.CreateBanner("bn-unit", BannerPosition::BottomCenter);
  Run(1.5);
  EXPECT_EQ(TakeLines(), Lines{});
}

}  // namespace
}  // namespace Brindlo
