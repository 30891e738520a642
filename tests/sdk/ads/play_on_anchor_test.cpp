#include "sdk/ads/play_on_anchor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "platform/audio_ads/audio_ad_service.h"
#include "sdk/ads/ads_manager.h"
#include "tests/sdk/ads/ads_fixture.h"

namespace Brindlo {
namespace {

using Lines = std::vector<std::string>;

// An anchor at the bottom right of a rectangle inside a canvas (or, with
// inCanvas false, a rectangle of its own), and the audio ad on without the
// automatic show.
class PlayOnAnchorThread : public AdsFixture {
 protected:
  void SetUp() override {
    AdsFixture::SetUp();
    WriteSettings({{"AOS_PlayOnApiKey", "audio-key"},
                   {"showPlayOnAfterInterstitial", false},
                   {"adInitializationDelay", 0.1}});
  }
  PlayOnAnchor& MakeAnchor(bool inCanvas = true) {
    GameObject& root = GameObject::Create("Hud");
    if (inCanvas) root.AddComponent<Canvas>();
    GameObject& element = GameObject::Create("LogoSpot");
    element.SetParent(&root);
    rect = &element.AddComponent<UIRect>();
    PlayOnAnchor& anchor = element.AddComponent<PlayOnAnchor>();
    anchor._anchor = AudioLogoPosition::BottomRight;
    anchorHandle = Handle<PlayOnAnchor>(anchor);
    return anchor;
  }
  // The logo of the ad the audio unit plays (it is shown for the check).
  AudioLogoPlacement ShownLogo() {
    Run(1.0);  // an ad has loaded
    EXPECT_TRUE(AdsManager::ShowPlayOn());
    auto playing = AudioAdService::Get().Playing();
    return playing ? playing->logo : AudioLogoPlacement{};
  }

  UIRect* rect = nullptr;
  Handle<PlayOnAnchor> anchorHandle;
};

TEST_F(PlayOnAnchorThread, WithTheUnitThereTheAnchorLinksAtOnceAndRemovesItself) {
  AdsManager::Initialize(AdType{});
  MakeAnchor();
  Run(0.1);
  EXPECT_FALSE(anchorHandle);
  Run(1.0);
  AudioLogoPlacement logo = ShownLogo();
  EXPECT_EQ(logo.mode, AudioLogoPlacement::Mode::Rect);
  EXPECT_EQ(logo.position, AudioLogoPosition::BottomRight);
  EXPECT_EQ(logo.rect.Get(), rect);
  EXPECT_EQ(logo.canvas.Get(), rect->canvas());
  EXPECT_EQ(logo.sizing, AudioLogoSizing::Flexible);
}

TEST_F(PlayOnAnchorThread, AnAnchorStartedBeforeTheUnitLinksWhenTheServiceIsReady) {
  MakeAnchor();
  Run(0.1);
  ASSERT_TRUE(anchorHandle);  // no unit yet: waits
  AdsManager::Initialize(AdType{});
  Run(0.5);
  EXPECT_TRUE(anchorHandle);
  Run(0.6);  // the service is ready
  EXPECT_FALSE(anchorHandle);
  AudioLogoPlacement logo = ShownLogo();
  EXPECT_EQ(logo.mode, AudioLogoPlacement::Mode::Rect);
  EXPECT_EQ(logo.rect.Get(), rect);
}

TEST_F(PlayOnAnchorThread, AnAnchorDisabledBeforeTheServiceIsReadyNeverLinks) {
  MakeAnchor();
  Run(0.1);
  anchorHandle->gameObject().SetActive(false);
  AdsManager::Initialize(AdType{});
  Run(1.1);
  EXPECT_TRUE(anchorHandle);
  EXPECT_EQ(ShownLogo().mode, AudioLogoPlacement::Mode::Default);
}

// An anchor still waiting for the service when the engine ends leaves no
// handler behind that points at it.
TEST_F(PlayOnAnchorThread, AnAnchorWaitingWhenTheEngineEndsLeavesNoHandler) {
  const int before = AudioAdService::OnInitializationFinished.Count();
  MakeAnchor();
  Run(0.1);
  ASSERT_TRUE(anchorHandle);
  ASSERT_EQ(AudioAdService::OnInitializationFinished.Count(), before + 1);
  engine.reset();
  EXPECT_EQ(AudioAdService::OnInitializationFinished.Count(), before);
  AudioAdService::OnInitializationFinished.Invoke();  // reaches nothing destroyed
}

TEST_F(PlayOnAnchorThread, AnAnchorOutsideAnyCanvasSaysSo) {
  MakeAnchor(false);
  EXPECT_EQ(TakeLines(), (Lines{"PlayOnAnchor must be a descendant of Canvas!"}));
}

}  // namespace
}  // namespace Brindlo
