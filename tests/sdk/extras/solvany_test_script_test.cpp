/*
 * Checks the ad test screen's script by running frames over simulated ads and reading back button
 * captions, enabled states, the overlay and the log. The fixture wires the script's fields by
 * hand, as a scene would. Tests then start AdsManager, move time on and call the script's Ads_
 * methods directly instead of clicking. Button states are refreshed by the script's per-frame
 * polling, so a frame must run between a change and its check.
 */
#include "sdk/extras/solvany_test_script.h"

#include <filesystem>

#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "platform/android/android_device.h"
#include "platform/audio_ads/audio_ad_service.h"
#include "sdk/ads/ads_manager.h"
#include "sdk/core/solvany_settings.h"
#include "tests/sdk/ads/ads_fixture.h"

namespace Brindlo {
namespace {

// The script with its five ad buttons (each with a caption on a child) and
// the overlay, over the ads fixture (loads take 1 s and fill; ads run 5.2 s).
class TestScriptTest : public AdsFixture {
 protected:
  void SetUp() override {
    AdsFixture::SetUp();
    WriteSettings({{"interstitialInterval", 30.0}, {"adInitializationDelay", 0.1}});
    overlay = &GameObject::Create("BigBadCanvas");
    overlay->SetActive(false);
    GameObject& host = GameObject::Create("SdkTest");
    // The host stays inactive until the fields below are set, so that the script doesn't run its
    // first frame with missing buttons or overlay.
    host.SetActive(false);
    script = &host.AddComponent<SolvanyTestScript>();
    script->_bigBadCanvas = overlay;
    script->_initializeAdsManagerButton = MakeButton("Init");
    script->_showInterstitialButton = MakeButton("IS");
    script->_showRewardedButton = MakeButton("RV");
    script->_showBannerButton = MakeButton("ShowBN");
    script->_hideBannerButton = MakeButton("HideBN");
    host.SetActive(true);
  }
  UIButton* MakeButton(const std::string& name) {
    GameObject& o = GameObject::Create(name);
    GameObject::Create("Caption", &o).AddComponent<UIText>();
    return &o.AddComponent<UIButton>();
  }
  std::string Caption(const Handle<UIButton>& b) const { return ButtonCaption(*b); }
  bool Enabled(const Handle<UIButton>& b) const { return b->interactable; }

  GameObject* overlay = nullptr;
  SolvanyTestScript* script = nullptr;
};

TEST_F(TestScriptTest, BeforeTheAdsManagerStartsTheAdButtonsWait) {
  Run(kFrame);
  EXPECT_EQ(Caption(script->_showInterstitialButton), "Loading Interstitial..");
  EXPECT_EQ(Caption(script->_showRewardedButton), "Loading Rewarded..");
  EXPECT_FALSE(Enabled(script->_showInterstitialButton));
  EXPECT_FALSE(Enabled(script->_showRewardedButton));
  EXPECT_FALSE(Enabled(script->_showBannerButton));
  EXPECT_FALSE(Enabled(script->_hideBannerButton));
  // The polling's own lines about the missing units are held back.
  EXPECT_TRUE(TakeLines().empty());
}

// A frame must hand back the log level it found, even though the polling's lines are held back
// meanwhile. Each level is tried, since a restore to one fixed level would pass for that level
// alone.
TEST_F(TestScriptTest, TheLogLevelAfterEachFrameIsTheOneBeforeIt) {
  for (LogLevel level :
       {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error, LogLevel::None}) {
    SolvanySettings::SetLogLevel(level);
    Run(kFrame);
    EXPECT_EQ(SolvanySettings::GetLogLevel(), level) << LogLevelName(level);
  }
}

TEST_F(TestScriptTest, TheInterstitialButtonCountsDownTheIntervalThenOffersTheAd) {
  AdsManager::Initialize(AdType::All);
  // RunUntil takes a point in time, not a duration: the later call with 17.5 stops 17.5 s after
  // start-up, not 22.5 s.
  RunUntil(5);
  // The ad is already loaded at this point, so what blocks the button below is the interval and
  // not the load.
  ASSERT_TRUE(AdsManager::IsInterstitialReady());
  EXPECT_EQ(Caption(script->_initializeAdsManagerButton), "Ads Manager Initialized");
  EXPECT_FALSE(Enabled(script->_initializeAdsManagerButton));
  // The interval of 30 s runs from start-up: 12.5 s are left at 17.5 s.
  RunUntil(17.5);
  EXPECT_EQ(Caption(script->_showInterstitialButton), "Waiting for 12.50 seconds..");
  EXPECT_FALSE(Enabled(script->_showInterstitialButton));
  // Just past the 30 s, so the countdown has ended and the caption changes to the offer.
  RunUntil(30.1);
  EXPECT_EQ(Caption(script->_showInterstitialButton), "Show Interstitial");
  EXPECT_TRUE(Enabled(script->_showInterstitialButton));
}

TEST_F(TestScriptTest, BannerButtonsFollowTheBannerInTheNextFrame) {
  AdsManager::Initialize(AdType::Banner);
  RunUntil(5);
  ASSERT_TRUE(AdsManager::IsBannerReady());
  script->Ads_HideBN();
  // The hide call alone doesn't update the buttons; the next frame's polling does.
  Run(kFrame);
  EXPECT_TRUE(Enabled(script->_showBannerButton));
  EXPECT_FALSE(Enabled(script->_hideBannerButton));
  script->Ads_ShowBN();
  Run(kFrame);
  EXPECT_FALSE(Enabled(script->_showBannerButton));
  EXPECT_TRUE(Enabled(script->_hideBannerButton));
}

TEST_F(TestScriptTest, ARewardedAdIsCoveredByTheOverlayAndItsRewardIsLogged) {
  AdsManager::Initialize(AdType::Rewarded);
  RunUntil(5);
  ASSERT_TRUE(Enabled(script->_showRewardedButton));
  EXPECT_EQ(Caption(script->_showRewardedButton), "Show Rewarded");
  // Drops the lines so far, including those of the first load, so that the counts below cover the
  // show and what follows.
  TakeLines();
  script->Ads_ShowRV();
  EXPECT_TRUE(overlay->activeSelf());
  // One second into an ad of 5.2 s, the overlay must still be up.
  Run(1);
  EXPECT_TRUE(overlay->activeSelf());
  // Brings the total to 7 s, enough for the ad's 5.2 s and the 1 s reload after it.
  Run(6);
  EXPECT_FALSE(overlay->activeSelf());
  const std::vector<std::string> lines = TakeLines();
  // Whole lines are compared, so the texts below must match the script's spelling letter for
  // letter.
  auto count = [&](const std::string& text) {
    return std::count(lines.begin(), lines.end(), text);
  };
  EXPECT_EQ(count("SHOW LOADING CANVAS"), 1);
  EXPECT_EQ(count("HIDE LOADING CANVAS"), 1);
  EXPECT_EQ(count("-- Your Reward --"), 1);
  EXPECT_EQ(count("REWARED IS READY"), 1);  // the reload after the close
}

TEST_F(TestScriptTest, SetPlayOnPosLinksTheLogoToTheAnchorCentredInItsCanvas) {
  // Replaces the settings from SetUp before AdsManager starts, as the audio unit needs its key by
  // then.
  WriteSettings({{"AOS_PlayOnApiKey", "audio-key"},
                 {"showPlayOnAfterInterstitial", false},
                 {"adInitializationDelay", 0.1}});
  // The shipped phone: the audio ad reads the consent state through its activity.
  AndroidDevice::Current().LoadFile(std::filesystem::path(FISHFLING_ASSET_DIR) / "devices" /
                                    "default.json");
  GameObject& canvas = GameObject::Create("Canvas");
  canvas.AddComponent<Canvas>();
  GameObject& spot = GameObject::Create("PlayOnAnchor", &canvas);
  script->_playonAdUnitAnchor = &spot.AddComponent<UIRect>();
  script->Ads_SetPlayOnPos();  // no audio unit yet: nothing to link
  // The zero AdType names no ad type, yet the audio ad can be shown below: it does not hang on
  // these flags.
  AdsManager::Initialize(AdType{});
  RunUntil(3);
  // The same call again, now that the audio unit exists, makes the link that the first one could
  // not.
  script->Ads_SetPlayOnPos();
  ASSERT_TRUE(AdsManager::ShowPlayOn());
  auto playing = AudioAdService::Get().Playing();
  ASSERT_TRUE(playing);
  EXPECT_EQ(playing->logo.mode, AudioLogoPlacement::Mode::Rect);
  EXPECT_EQ(playing->logo.position, AudioLogoPosition::Centered);
  // The placement refers to the anchor itself, not to a copy of its rectangle.
  EXPECT_EQ(playing->logo.rect.Get(), script->_playonAdUnitAnchor.Get());
  // The test never gives the script this canvas; it is found from the anchor, whose parent carries
  // it.
  EXPECT_EQ(playing->logo.canvas.Get(), canvas.GetComponent<Canvas>());
}

}  // namespace
}  // namespace Brindlo
