#include "app/window/ad_overlay.h"

#include <gtest/gtest.h>

#include "app/window/screenshot_writer.h"
#include "engine/render_sdl/offscreen_target.h"
#include "platform/mediation/mediation_service.h"
#include "platform/services/service_clock.h"
#include "testing/render_test_scene.h"
#include "tests/app/window/temp_folder.h"

namespace {

constexpr int kW = 540, kH = 960;

MediationProfile SureFill() {
  MediationProfile p;
  p.networks = {"NetA"};
  for (MediationFormatProfile* f : {&p.interstitial, &p.rewarded, &p.banner}) {
    f->loadLatencyMin = f->loadLatencyMax = 1.0;
    f->fillRate = 1.0;
  }
  return p;
}

bool Dark(Color c) {
  return c.r < 0.25f && c.g < 0.25f && c.b < 0.3f;
}

// The mediation service answers on its own thread, hence the suite's name.
class AdOverlayThreads : public ::testing::Test {
 protected:
  void SetUp() override { MediationService::Configure(SureFill()); }
  MediationService& service = MediationService::Get();
  TempFolder dir;
  Engine engine;
  RenderTestScene scene{engine};
  AdOverlay overlay{&MediationService::Get().Screen()};

  const OffscreenTarget& Shot(ScreenshotWriter& shots) {
    EXPECT_FALSE(shots.WriteNow().empty());
    return shots.target();
  }
};

TEST_F(AdOverlayThreads, AShownInterstitialCoversTheGameUntilItsCloseButtonIsPressed) {
  ScreenshotWriter shots(dir.path, 0, &service.Screen());
  Vec2 boxA = scene.brain->WorldToScreen({2, 1, 0});
  EXPECT_FALSE(Dark(Shot(shots).PixelAt(boxA)));
  EXPECT_FALSE(overlay.HandlePress(boxA, kW, kH)) << "no ad: presses go to the game";

  service.LoadInterstitial("is1");
  ServiceClock::AdvanceBy(1.0);
  service.ShowInterstitial("is1");
  ASSERT_TRUE(service.Screen().ShowingFullscreenAd());
  const OffscreenTarget& covered = Shot(shots);
  EXPECT_TRUE(Dark(covered.PixelAt(boxA)));
  Rect close = AdOverlay::CloseButton(kW, kH);
  Color button = covered.PixelAt(close.center() + Vec2{close.size().x * 0.4f, 0});
  EXPECT_GT(button.r, 0.8f) << "the close button is drawn";

  EXPECT_TRUE(overlay.HandlePress(boxA, kW, kH)) << "the ad takes presses";
  ServiceClock::AdvanceBy(0.5);
  EXPECT_TRUE(service.Screen().ShowingFullscreenAd());
  EXPECT_TRUE(overlay.HandlePress(close.center(), kW, kH));
  ServiceClock::AdvanceBy(0.1);
  EXPECT_FALSE(service.Screen().ShowingFullscreenAd());
  EXPECT_FALSE(Dark(Shot(shots).PixelAt(boxA)));
}

TEST_F(AdOverlayThreads, AShownBannerIsAStripAtItsAnchor) {
  ScreenshotWriter shots(dir.path, 0, &service.Screen());
  service.CreateBanner("bn1", BannerPosition::BottomCenter);
  service.ShowBanner("bn1");
  ServiceClock::AdvanceBy(1.0);
  Rect strip = AdOverlay::BannerRect(BannerPosition::BottomCenter, kW, kH);
  EXPECT_EQ(strip.min.y, 0);
  EXPECT_NEAR(strip.center().x, kW / 2.0f, 0.5f);
  Vec2 inside = strip.min + Vec2{6, strip.size().y / 2};
  EXPECT_TRUE(Dark(Shot(shots).PixelAt(inside)));
  EXPECT_TRUE(overlay.HandlePress(inside, kW, kH));
  EXPECT_FALSE(overlay.HandlePress({kW / 2.0f, kH / 2.0f}, kW, kH));

  service.HideBanner("bn1");
  ServiceClock::AdvanceBy(0.1);
  EXPECT_FALSE(Dark(Shot(shots).PixelAt(inside)));
}

TEST(AdOverlay, BannerAnchorsPlaceTheStripOnTheScreensEdgesAndMiddle) {
  struct Case {
    BannerPosition position;
    Vec2 centre;
  } cases[] = {
      {BannerPosition::TopLeft, {240, 960 - 37.5f}},
      {BannerPosition::TopCenter, {270, 960 - 37.5f}},
      {BannerPosition::TopRight, {300, 960 - 37.5f}},
      {BannerPosition::Centered, {270, 480}},
      {BannerPosition::CenterLeft, {240, 480}},
      {BannerPosition::BottomRight, {300, 37.5f}},
  };
  for (const Case& c : cases) {
    Rect r = AdOverlay::BannerRect(c.position, kW, kH);
    EXPECT_NEAR(r.center().x, c.centre.x, 0.5f) << static_cast<int>(c.position);
    EXPECT_NEAR(r.center().y, c.centre.y, 0.5f) << static_cast<int>(c.position);
  }
}

}  // namespace
