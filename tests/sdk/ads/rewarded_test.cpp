/*
 * Checks how the action given to ShowRewarded is stored, run and used up. A test shows the ad, or
 * raises a reward through the mediation test controls, then runs engine time so that the mediation
 * callback thread can deliver it. The fixture's action notes the thread it ran on, so its list is
 * shared between that thread and the test thread.
 */
#include "sdk/ads/rewarded.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "sdk/ads/ads_manager.h"
#include "tests/sdk/ads/ads_fixture.h"

namespace Brindlo {
namespace {

using Lines = std::vector<std::string>;

class RewardedThread : public AdsFixture {
 protected:
  // Guards rewards, which the callback thread appends to while the test thread reads the size.
  std::mutex mutex;
  std::vector<std::thread::id> rewards;
  // The returned action captures the fixture, so it must not run after the fixture is gone.
  std::function<void()> RewardAction() {
    return [this] {
      std::lock_guard lock(mutex);
      rewards.push_back(std::this_thread::get_id());
    };
  }
  std::size_t RewardCount() {
    std::lock_guard lock(mutex);
    return rewards.size();
  }
};

// The first reward uses the action up, so a second reward for the same show finds nothing to run.
TEST_F(RewardedThread, TheRewardActionRunsOncePerShowOnTheCallbackThread) {
  WriteSettings();
  AdsManager::Initialize(AdType::Rewarded);
  Run(1.5);
  TakeLines();
  EXPECT_TRUE(AdsManager::ShowRewarded(RewardAction()));
  EXPECT_EQ(TakeLines(), Lines{"Show Rewarded"});
  Run(6.0);
  ASSERT_EQ(RewardCount(), 1u);
  EXPECT_EQ(rewards[0], mediation.TestControls().CallbackThreadId());
  mediation.TestControls().RaiseReward("rv-unit");  // a second reward for the same show
  Run(0.1);
  EXPECT_EQ(RewardCount(), 1u);
}

// A refused show still stores the action and requests a load. The next reward runs it, even though
// no show succeeded in between.
TEST_F(RewardedThread, WithoutALoadedAdTheActionStaysStoredForTheNextReward) {
  WriteSettings();
  // Set before Initialize, because the very first load is the one that has to fail.
  mediation.TestControls().ForceNextLoad(MediationAdFormat::Rewarded, "rv-unit", false);
  AdsManager::Initialize(AdType::Rewarded);
  Run(1.5);
  TakeLines();
  EXPECT_FALSE(AdsManager::ShowRewarded(RewardAction()));
  EXPECT_EQ(TakeLines(), Lines{"Rewarded ad is not loaded yet"});
  Run(1.5);  // the load the show requested has filled
  EXPECT_TRUE(AdsManager::IsRewardedReady());
  mediation.TestControls().RaiseReward("rv-unit");
  Run(0.1);
  EXPECT_EQ(RewardCount(), 1u);
}

// A null action is refused before anything is shown, even with an ad loaded.
TEST_F(RewardedThread, ShowRewardedWithoutACallbackIsRefused) {
  WriteSettings();
  AdsManager::Initialize(AdType::Rewarded);
  Run(1.5);
  TakeLines();
  EXPECT_FALSE(AdsManager::ShowRewarded(nullptr));
  EXPECT_TRUE(Log().Has("[SOLVANY][WARN] Rewarding callback is not set properly!"));
  EXPECT_FALSE(mediation.Screen().ShowingFullscreenAd().has_value());
}

// The mediation load is held back until the bid answer is there, because the answer travels with
// the request as the "amazon_ad_response" parameter.
TEST_F(RewardedThread, WithAPrebidKeyTheFirstLoadWaitsForTheBidAnswer) {
  WriteSettings({{"AOS_APS_AppID", "aps-app"}, {"AOS_APS_RV_SlotID", "rv-slot"}});
  AdsManager::Initialize(AdType::Rewarded);
  Lines lines = TakeLines();
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 6),
            (Lines{"Initializing AdsManager..", "Initializing APS",
                   "Skipping banner initialization", "Skipping intersitial initialization",
                   "Createing Rewarded Ad", "Loading APS Rewarded Ad"}));
  EXPECT_TRUE(mediation.TestControls().LoadRequests().empty());
  Run(0.6);
  // Exactly one: the wait must not lead to a second request.
  ASSERT_EQ(mediation.TestControls().LoadRequests().size(), 1u);
  EXPECT_TRUE(mediation.TestControls()
                  .LocalExtraParameter(MediationAdFormat::Rewarded, "rv-unit", "amazon_ad_response")
                  .has_value());
}

}  // namespace
}  // namespace Brindlo
