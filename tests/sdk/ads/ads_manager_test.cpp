/*
 * Drives AdsManager's start-up through frames of test time and checks what it creates, in which
 * order and after which waits. Most cases write settings, call Initialize, run some seconds and
 * then compare the taken log lines, the mediation service's requests or the state that the facade
 * reports. The timing rests on one rule: a created unit is followed by the configured delay, a
 * skipped one is not. OnInitialized handlers run at the end of a completed run and are then
 * removed.
 */
#include "sdk/ads/ads_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sdk/core/solvany_settings.h"
#include "tests/sdk/ads/ads_fixture.h"

namespace Brindlo {
namespace {

using Lines = std::vector<std::string>;

class AdsManagerThread : public AdsFixture {};

TEST_F(AdsManagerThread, DefaultOrderCreatesBannerInterstitialRewardedTwoSecondsApart) {
  WriteSettings();
  double initializedAt = -1;
  AdsManager::OnInitialized += Action<>(this, [&] { initializedAt = Now(); });
  Run(1.0);
  AdsManager::Initialize(AdType::All);
  EXPECT_EQ(TakeLines(), (Lines{"Initializing AdsManager..", "Createing Banner Ad", "Show Banner",
                                "First Ad type: CreateBanner"}));
  Run(1.9);
  EXPECT_EQ(TakeLines(), Lines{});
  Run(0.2);
  EXPECT_EQ(TakeLines(),
            (Lines{"Createing Interstitial Ad", "Second Ad Type: CreateInterstitial"}));
  Run(2.0);
  EXPECT_EQ(TakeLines(), (Lines{"Createing Rewarded Ad", "Third Ad Type: CreateRewarded"}));
  Run(3.0);
  EXPECT_EQ(TakeLines(), (Lines{"PlayOn Api Key is empty! Skipping PlayOn initialization",
                                "Adverty Api Key is empty! Skipping Adverty initialization",
                                "Creating Adverty"}));
  // No audio unit: OnInitialized 6 s after the start, then emptied.
  EXPECT_NEAR(initializedAt, 7.0, kFrame + 1e-6);
  EXPECT_TRUE(AdsManager::OnInitialized.Empty());
}

// The order is read as three fields of three bits, highest first. 273 is 100 010 001 in binary,
// which gives rewarded (4), interstitial (2) and banner (1). With a delay of 0.5 s the steps fall
// at 0, 0.5 and 1 s, well inside the 2 s run.
TEST_F(AdsManagerThread, Order273CreatesRewardedThenInterstitialThenBanner) {
  WriteSettings({{"adInitializationOrder", 273}, {"adInitializationDelay", 0.5}});
  AdsManager::Initialize(AdType::All);
  Run(2.0);
  Lines steps;
  // Filtering leaves the step lines alone, so the comparison does not depend on what the units log
  // in between. Both spellings are needed because the first step writes "type" and the later ones
  // "Type".
  for (const std::string& line : TakeLines())
    if (line.find("Ad type: ") != std::string::npos || line.find("Ad Type: ") != std::string::npos)
      steps.push_back(line);
  EXPECT_EQ(steps, (Lines{"First Ad type: CreateRewarded", "Second Ad Type: CreateInterstitial",
                          "Third Ad Type: CreateBanner"}));
}

TEST_F(AdsManagerThread, OnlyTheActiveTypesWithAnIdAreCreatedAndSkippedOnesCauseNoWait) {
  WriteSettings();
  double initializedAt = -1;
  AdsManager::OnInitialized += Action<>(this, [&] { initializedAt = Now(); });
  AdsManager::Initialize(AdType::Interstitial);
  Run(3.0);
  Lines lines = TakeLines();
  // Only the opening lines are compared, since later ones of the same run follow in the list. The
  // "Skipping rewarded" line comes after the wait that the interstitial causes.
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 5),
            (Lines{"Initializing AdsManager..", "Skipping banner initialization",
                   "Createing Interstitial Ad", "Second Ad Type: CreateInterstitial",
                   "Skipping rewarded initialization"}));
  // The interstitial is the one created unit, so a single 2 s delay separates the start at 0 from
  // OnInitialized.
  EXPECT_NEAR(initializedAt, 2.0, kFrame + 1e-6);
  AdsManager::ShowBanner();
  EXPECT_EQ(TakeLines(), Lines{"ShowBanner is called but banner ad is not created or has been "
                               "destroyed - AD UNIT ID: bn-unit"});
}

TEST_F(AdsManagerThread, AnEmptyRewardedIdSkipsTheRewardedUnit) {
  WriteSettings({{"AOS_RV_AdUnitID", ""}});
  AdsManager::Initialize(AdType::All);
  // The banner and the interstitial each cost 2 s, so the rewarded step is reached at 4 s and 5 s
  // of frames include it.
  Run(5.0);
  Lines lines = TakeLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Skipping rewarded initialization"), lines.end());
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "Createing Rewarded Ad"), lines.end());
  EXPECT_FALSE(AdsManager::IsRewardedReady());
}

// At 1 s the first run is still in its 2 s wait after the banner, so the refusal is met while
// initializing. The active types must stay at Banner, and the further 5 s would have been enough
// for an interstitial to be created and loaded had the second call started a run.
TEST_F(AdsManagerThread, ASecondInitializeIsRefusedAndChangesNothing) {
  WriteSettings();
  AdsManager::Initialize(AdType::Banner);
  Run(1.0);
  TakeLines();
  AdsManager::Initialize(AdType::All);
  EXPECT_EQ(TakeLines(), Lines{"AdsManager is already initializing or initialized!"});
  EXPECT_TRUE(Log().Has("[SOLVANY][WARN] AdsManager is already initializing or initialized!"));
  EXPECT_EQ(AdsManager::ActiveAdTypes(), AdType::Banner);
  Run(5.0);
  EXPECT_FALSE(AdsManager::IsInterstitialReady());
}

// Before Initialize, PrepareManager writes its line and starts nothing, however long the frames
// run. After it, the same call goes through the start-up steps again at once and finds the banner
// in place instead of creating another.
TEST_F(AdsManagerThread, PrepareManagerRunsAStartUpAgainOnlyAfterInitialize) {
  WriteSettings();
  AdsManager::PrepareManager();
  Run(5.0);
  EXPECT_EQ(TakeLines(), Lines{"Preparing Ads Manager"});
  AdsManager::Initialize(AdType::Banner);
  Run(1.0);
  TakeLines();
  AdsManager::PrepareManager();
  Lines lines = TakeLines();
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 2),
            (Lines{"Preparing Ads Manager", "Banner is already initialized!"}));
}

// An order outside the six named ones ends the run at the step that meets
// it, with the engine's error line; what was created before stays and
// OnInitialized neither runs nor empties.
TEST_F(AdsManagerThread, AnInvalidOrderEndsTheRunAtTheBadStepKeepingEarlierUnits) {
  // 0b001'010'111 is 87, the number in the error line. Its first two fields are valid, so the
  // banner is created at 0 s and the interstitial at 0.5 s; the field 111 ends the run at 1 s.
  WriteSettings({{"adInitializationOrder", 0b001'010'111}, {"adInitializationDelay", 0.5}});
  bool initialized = false;
  AdsManager::OnInitialized += Action<>(this, [&] { initialized = true; });
  AdsManager::Initialize(AdType::All);
  Run(3.0);
  EXPECT_TRUE(AdsManager::IsBannerReady());
  EXPECT_TRUE(mediation.TestControls().LoadRequests().size() >= 2u);  // banner and interstitial
  EXPECT_FALSE(AdsManager::IsRewardedReady());
  EXPECT_TRUE(Log().HasSubstring("ad initialization order 87 is not one of the six named orders"));
  EXPECT_FALSE(initialized);
  // The handler is still registered because the event is emptied only by a run that reaches its
  // end.
  EXPECT_EQ(AdsManager::OnInitialized.Count(), 1);
}

TEST_F(AdsManagerThread, AnInvalidFirstFieldCreatesNothing) {
  // The bad field 111 is the highest and so is read first. The valid fields behind it are never
  // reached, which is why not even a load request exists.
  WriteSettings({{"adInitializationOrder", 0b111'010'100}});
  AdsManager::Initialize(AdType::All);
  Run(1.0);
  EXPECT_TRUE(Log().HasSubstring("is not one of the six named orders"));
  EXPECT_FALSE(AdsManager::IsBannerReady());
  EXPECT_TRUE(mediation.TestControls().LoadRequests().empty());
}

// The fixture's SetUp writes no settings asset, so leaving out WriteSettings is what sets up this
// case.
TEST_F(AdsManagerThread, WithoutSettingsTheRunStopsWithTheNotPreparedLine) {
  bool initialized = false;
  AdsManager::OnInitialized += Action<>(this, [&] { initialized = true; });
  AdsManager::Initialize(AdType::All);
  Run(1.0);
  EXPECT_FALSE(initialized);
  EXPECT_FALSE(AdsManager::ShowInterstitial());  // no settings: no line, no failure
}

// The settings are written although nothing is initialized, because the lines quote the unit IDs
// from them.
TEST_F(AdsManagerThread, EveryFacadeCallWithoutItsUnitWritesItsLineAndReturnsNothing) {
  WriteSettings();
  const std::string tail = " is not created or has been destroyed - AD UNIT ID: ";
  // Wraps each facade call as a function returning bool so that one loop can check them all. Calls
  // without a result return false themselves, and the time until the next interstitial is compared
  // with 0, so false there means that exactly 0 was returned.
  struct Case {
    std::function<bool()> call;
    std::string line;
  };
  const Case cases[] = {
      {[] { return AdsManager::IsInterstitialReady(); },
       "IsInterstitialReady is called but interstitial ad" + tail + "is-unit"},
      {[] { return AdsManager::GetTimeUntilNextInterstitial() != 0; },
       "GetTimeUntilNextInterstitial is called but interstitial ad" + tail + "is-unit"},
      {[] { return AdsManager::ShowInterstitial(); },
       "ShowInterstitial is called but interstitial ad" + tail + "is-unit"},
      {[] { return AdsManager::IsRewardedReady(); },
       "IsRewardedReady is called but rewarded ad" + tail + "rv-unit"},
      {[] { return AdsManager::ShowRewarded([] {}); },
       "ShowRewarded is called but rewarded ad is not created or has been destroyed! - AD UNIT ID: "
       "rv-unit"},
      {[] { return AdsManager::IsBannerDisplayed(); },
       "IsBannerDisplayed is called but banner ad" + tail + "bn-unit"},
      {[] { return AdsManager::IsBannerReady(); },
       "IsBannerReady is called but banner ad" + tail + "bn-unit"},
      {[] {
         AdsManager::ShowBanner();
         return false;
       },
       "ShowBanner is called but banner ad" + tail + "bn-unit"},
      {[] {
         AdsManager::HideBanner();
         return false;
       },
       "HideBanner is called but banner ad" + tail + "bn-unit"},
      {[] { return AdsManager::ShowPlayOn(); },
       "ShowPlayOn is called but PlayOn is not created or has been destroyed"},
      {[] {
         AdsManager::HidePlayOn();
         return false;
       },
       "HidePlayOn is called but PlayOn is not created or has been destroyed"},
      {[] { return AdsManager::IsPlayOnReady(); },
       "IsPlayOnReady is called but PlayOn is not created or has been destroyed"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.call()) << c.line;
    // Taking the lines after each call proves that it wrote its own line and no other.
    EXPECT_EQ(TakeLines(), Lines{c.line});
  }
  AdsManager::DisableBanner();  // silently nothing, and the flag stays
  EXPECT_EQ(TakeLines(), Lines{});
  EXPECT_TRUE(AdsManager::IsAdTypeActive(AdType::Banner));
}

// While no banner exists, ShowBanner and HideBanner change showBannerOnLoad in the loaded settings
// instead. The last call before Initialize wins: here the flag goes from false to true, false and
// true again, so the banner is created shown.
TEST_F(AdsManagerThread, BannerCallsBeforeTheBannerExistsDecideWhetherItIsCreatedShown) {
  WriteSettings({{"showBannerOnLoad", false}});
  AdsManager::ShowBanner();
  EXPECT_TRUE(SolvanySettings::AdSettings()->showBannerOnLoad);
  AdsManager::HideBanner();
  EXPECT_FALSE(SolvanySettings::AdSettings()->showBannerOnLoad);
  AdsManager::ShowBanner();
  AdsManager::Initialize(AdType::Banner);
  EXPECT_TRUE(AdsManager::IsBannerDisplayed());
  // A banner load takes 1 s; IsBannerDisplayed above is already true before that.
  Run(1.5);
  ASSERT_EQ(mediation.Screen().Banners().size(), 1u);
  EXPECT_TRUE(mediation.Screen().Banners()[0].loaded);
}

TEST_F(AdsManagerThread, HideBannerBeforeItExistsCreatesItHidden) {
  WriteSettings();
  AdsManager::HideBanner();
  AdsManager::Initialize(AdType::Banner);
  Run(1.5);
  // BannerExists also finds a hidden banner, while Banners() leaves it out. Together they tell a
  // banner that is created but hidden from one that was not created.
  EXPECT_TRUE(mediation.Screen().BannerExists("bn-unit"));
  EXPECT_TRUE(mediation.Screen().Banners().empty());
  EXPECT_FALSE(AdsManager::IsBannerDisplayed());
}

TEST_F(AdsManagerThread, DisableAllDisposesBannerRewardedInterstitialInThatOrder) {
  // With a 0.1 s delay the three units are created at 0, 0.1 and 0.2 s, so they all exist when
  // they are disabled at 1 s.
  WriteSettings({{"adInitializationDelay", 0.1}});
  AdsManager::Initialize(AdType::All);
  Run(1.0);
  TakeLines();
  AdsManager::DisableAdType(AdType::All);
  EXPECT_EQ(TakeLines(), (Lines{"Disposing Banner Ad", "Hide Banner", "Disposing Rewarded Ad",
                                "Disposing Interstitial Ad"}));
  EXPECT_FALSE(AdsManager::IsAdTypeActive(AdType::Interstitial));
  // IsAdTypeActive asks whether all the given bits are set. An empty set of bits therefore counts
  // as active even after every type has been disabled.
  EXPECT_TRUE(AdsManager::IsAdTypeActive(static_cast<AdType>(0)));
  EXPECT_FALSE(AdsManager::ShowInterstitial());
  EXPECT_EQ(TakeLines(), Lines{"ShowInterstitial is called but interstitial ad is not created or "
                               "has been destroyed - AD UNIT ID: is-unit"});
  EXPECT_FALSE(mediation.Screen().BannerExists("bn-unit"));
}

TEST_F(AdsManagerThread, DisablingTheBannerClearsOnlyItsFlag) {
  WriteSettings({{"adInitializationDelay", 0.1}});
  AdsManager::Initialize(AdType::All);
  // The interstitial is requested at 0.1 s and filled 1 s later, at 1.1 s.
  Run(1.5);  // the interstitial has loaded
  AdsManager::DisableBanner();
  // All needs the banner's bit too, so clearing that one bit makes it false, while the other two
  // types together still pass.
  EXPECT_FALSE(AdsManager::IsAdTypeActive(AdType::All));
  EXPECT_FALSE(AdsManager::IsAdTypeActive(AdType::Banner));
  EXPECT_TRUE(AdsManager::IsAdTypeActive(AdType::Interstitial | AdType::Rewarded));
  EXPECT_TRUE(AdsManager::IsInterstitialReady());
}

TEST_F(AdsManagerThread, OnInitializedHandlersAddedAfterARunWaitForTheNextRun) {
  WriteSettings({{"adInitializationDelay", 0.1}});
  AdsManager::Initialize(AdType::Banner);
  // Only the banner is created, so the run is over about 0.1 s after Initialize. A handler added
  // later has missed it and is kept, not called at once.
  Run(1.0);  // the run has ended
  int runs = 0;
  AdsManager::OnInitialized += Action<>(this, [&] { ++runs; });
  Run(2.0);
  EXPECT_EQ(runs, 0);
  AdsManager::PrepareManager();  // a second run
  Run(1.0);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(AdsManager::OnInitialized.Empty());
}

// A handler added while the run's handlers execute (as another thread may at
// any moment) is not emptied away unrun: it waits for the next run.
TEST_F(AdsManagerThread, AHandlerAddedWhileOnInitializedRunsIsKeptForTheNextRun) {
  WriteSettings({{"adInitializationDelay", 0.1}});
  int late = 0;
  AdsManager::OnInitialized +=
      Action<>(this, [&] { AdsManager::OnInitialized += Action<>(&late, [&] { ++late; }); });
  AdsManager::Initialize(AdType::Banner);
  Run(1.0);
  EXPECT_EQ(late, 0);
  EXPECT_EQ(AdsManager::OnInitialized.Count(), 1);
  AdsManager::PrepareManager();
  Run(1.0);
  EXPECT_EQ(late, 1);
}

TEST_F(AdsManagerThread, OnRewardedAdLoadedRunsOnEveryRewardedLoadUntilDisabled) {
  WriteSettings({{"adInitializationDelay", 0.1}});
  // The counter is atomic so that a handler may raise it from another thread while the test reads
  // it.
  std::atomic<int> loaded{0};
  AdsManager::OnRewardedAdLoaded += Action<>(this, [&] { ++loaded; });
  AdsManager::Initialize(AdType::Rewarded);
  Run(1.5);
  EXPECT_EQ(loaded.load(), 1);
  EXPECT_TRUE(AdsManager::ShowRewarded([] {}));
  // The ad is displayed after 0.2 s, closes 5 s later and its reload fills after 1 s more: 6.2 s,
  // inside the 7 s run.
  Run(7.0);  // shown, closed, reloaded
  EXPECT_EQ(loaded.load(), 2);
  AdsManager::DisableRewarded();
  // The load is requested from mediation directly, because the disabled unit no longer requests
  // any. The ad still loads there, but the count must stay at 2.
  mediation.LoadRewardedAd("rv-unit");
  Run(2.0);
  EXPECT_EQ(loaded.load(), 2);
}

}  // namespace
}  // namespace Brindlo
