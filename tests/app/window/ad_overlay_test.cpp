/*
 * Checks what the ad overlay draws over a rendered scene and which presses it keeps from the game.
 * A test asks the mediation service for an ad, moves the service clock past loading and display,
 * then takes a screenshot and reads single pixels. The overlay and the screenshot writer are given
 * the same service screen, so the picture and the handling of presses must agree. Presses on the
 * overlay change the service's state, which the tests read back after moving the clock on. The
 * last two tests check countdown numbers and banner positions without the service.
 */
#include "app/window/ad_overlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "app/window/screenshot_writer.h"
#include "engine/render_sdl/offscreen_target.h"
#include "platform/mediation/mediation_service.h"
#include "platform/services/service_clock.h"
#include "testing/render_test_scene.h"
#include "tests/app/window/phone_window.h"
#include "tests/app/window/temp_folder.h"

namespace {

// Equal bounds make every load take exactly 1 second, and a fill rate of 1 makes it succeed, so
// AdvanceBy(1.0) after a load request is enough for the ad to be ready.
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
  // The service is shared by the whole process, so its profile is set again for each test. The
  // overlay already holds the screen's address by now, as members are built before SetUp runs;
  // Configure has to leave that object in place.
  void SetUp() override { MediationService::Configure(SureFill()); }
  MediationService& service = MediationService::Get();
  TempFolder dir;
  Engine engine;
  // Built from the engine, so it must stay declared after it.
  RenderTestScene scene{engine};
  AdOverlay overlay{&MediationService::Get().Screen()};

  // Renders a new picture and returns the writer's own target, so the reference must not outlive
  // the writer. A pixel needed for a later comparison is best copied as a Color first.
  const OffscreenTarget& Shot(ScreenshotWriter& shots) {
    EXPECT_FALSE(shots.WriteNow().empty());
    return shots.target();
  }
};

// Ads that run for 15 s and stay up until closed, so that the close button's
// rule shows on its own.
MediationProfile LongAds() {
  MediationProfile p = SureFill();
  p.fullscreenSeconds = 15;
  p.autoClose = false;
  return p;
}

// Inside the close button, below its middle: the X's white face once it is
// shown, the darkened backdrop while the button counts down.
Vec2 CloseFace() {
  Rect close = AdOverlay::CloseButton(kW, kH);
  // Screen y grows upwards, so subtracting moves down. The button reaches half its height from the
  // centre, and 0.3 stays inside it.
  return close.center() - Vec2{0, close.size().y * 0.3f};
}

bool White(Color c) {
  return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
}

TEST_F(AdOverlayThreads, AShownInterstitialCoversTheGameUntilItsCloseButtonIsPressed) {
  MediationService::Configure(LongAds());
  ScreenshotWriter shots(dir.path, 0, &service.Screen());
  Vec2 boxA = scene.brain->WorldToScreen({2, 1, 0});
  EXPECT_FALSE(Dark(Shot(shots).PixelAt(boxA)));
  EXPECT_FALSE(overlay.HandlePress(boxA, kW, kH)) << "no ad: presses go to the game";
  EXPECT_FALSE(overlay.CoversGame());

  service.LoadInterstitial("is1");
  ServiceClock::AdvanceBy(1.0);
  service.ShowInterstitial("is1");
  // 0.2 seconds until the ad is displayed and 5.1 on screen, just past the 5 seconds after which
  // an interstitial may be closed.
  ServiceClock::AdvanceBy(5.3);
  ASSERT_TRUE(service.Screen().ShowingFullscreenAd());
  const OffscreenTarget& covered = Shot(shots);
  Color atBoxA = covered.PixelAt(boxA), red = RenderTestScene::kRed;
  // The differences of the three channels are added up, so a change in any one of them can pass
  // the limit.
  EXPECT_GT(std::abs(atBoxA.r - red.r) + std::abs(atBoxA.g - red.g) + std::abs(atBoxA.b - red.b),
            0.3f)
      << "the ad's card, not the game's red box";
  EXPECT_TRUE(White(covered.PixelAt(CloseFace()))) << "the close button is drawn";

  EXPECT_TRUE(overlay.CoversGame());
  EXPECT_TRUE(overlay.HandlePress(boxA, kW, kH)) << "the ad takes presses";
  // The service answers on its own thread, so the clock moves on before its state is read. The ad
  // must still be up: a press beside the button is taken but closes nothing.
  ServiceClock::AdvanceBy(0.1);
  EXPECT_TRUE(service.Screen().ShowingFullscreenAd());
  EXPECT_TRUE(overlay.HandlePress(AdOverlay::CloseButton(kW, kH).center(), kW, kH));
  ServiceClock::AdvanceBy(0.1);
  EXPECT_FALSE(service.Screen().ShowingFullscreenAd());
  EXPECT_FALSE(overlay.CoversGame());
  EXPECT_FALSE(Dark(Shot(shots).PixelAt(boxA)));
}

TEST_F(AdOverlayThreads, TheCloseButtonAppearsOnlyOnceTheAdMayBeClosed) {
  MediationService::Configure(LongAds());
  ScreenshotWriter shots(dir.path, 0, &service.Screen());
  const Vec2 close = AdOverlay::CloseButton(kW, kH).center();
  struct Case {
    const char* what;
    MediationAdFormat format;
    double onScreen;  // seconds since it was displayed
    bool closable;
  } cases[] = {
      {"interstitial, just shown", MediationAdFormat::Interstitial, 0.1, false},
      {"interstitial, a moment before its skip", MediationAdFormat::Interstitial, 4.9, false},
      {"interstitial, past its skip", MediationAdFormat::Interstitial, 5.1, true},
      {"rewarded, well past five seconds", MediationAdFormat::Rewarded, 9.0, false},
      {"rewarded, a moment before its end", MediationAdFormat::Rewarded, 14.9, false},
      {"rewarded, run to its end", MediationAdFormat::Rewarded, 15.1, true},
  };
  // Every round loads and shows its ad anew, so the cases do not depend on each other. An
  // interstitial may be closed after 5 seconds, a rewarded ad not before its full 15.
  for (const Case& c : cases) {
    const bool rewarded = c.format == MediationAdFormat::Rewarded;
    rewarded ? service.LoadRewardedAd("rv1") : service.LoadInterstitial("is1");
    ServiceClock::AdvanceBy(1.0);
    rewarded ? service.ShowRewardedAd("rv1") : service.ShowInterstitial("is1");
    // Displayed after the profile's display latency.
    ServiceClock::AdvanceBy(0.2 + c.onScreen);
    std::optional<FullscreenAdView> ad = service.Screen().ShowingFullscreenAd();
    ASSERT_TRUE(ad) << c.what;
    EXPECT_EQ(AdOverlay::CloseShown(*ad), c.closable) << c.what;
    // The rule and the drawn pixel are checked separately, since a button drawn too early would
    // mislead a player even if it did nothing.
    EXPECT_EQ(White(Shot(shots).PixelAt(CloseFace())), c.closable) << c.what;
    // The press is taken in every case, even while the button is not there; whether the ad goes
    // away is what differs.
    EXPECT_TRUE(overlay.HandlePress(close, kW, kH)) << c.what;
    ServiceClock::AdvanceBy(0.05);
    EXPECT_EQ(service.Screen().ShowingFullscreenAd().has_value(), !c.closable)
        << c.what << ": a press where the button goes";
    // Takes down an ad that its case left open, so the next one starts with an empty screen. After
    // a closable case the ad is already gone and the call changes nothing.
    service.Screen().CloseFullscreenAd();
    ServiceClock::AdvanceBy(0.05);
    ASSERT_FALSE(service.Screen().ShowingFullscreenAd()) << c.what;
  }
}

TEST_F(AdOverlayThreads, AShownBannerIsAStripAtItsAnchor) {
  ScreenshotWriter shots(dir.path, 0, &service.Screen());
  Rect strip = AdOverlay::BannerRect(BannerPosition::BottomCenter, kW, kH);
  Vec2 inside = strip.min + Vec2{6, strip.size().y / 2};
  // The game's own colour at this point, taken before any banner exists; the later shots are
  // compared with it.
  const Color game = Shot(shots).PixelAt(inside);
  const auto changed = [&](Color c) {
    return std::abs(c.r - game.r) + std::abs(c.g - game.g) + std::abs(c.b - game.b) > 0.15f;
  };
  service.CreateBanner("bn1", BannerPosition::BottomCenter);
  service.ShowBanner("bn1");
  // No time has passed since the request, so the 1 second load is still running.
  EXPECT_TRUE(changed(Shot(shots).PixelAt(inside))) << "an empty strip while it loads";
  ServiceClock::AdvanceBy(1.0);
  // The strip touches the bottom edge, where y is 0, and is centred across the width.
  EXPECT_EQ(strip.min.y, 0);
  EXPECT_NEAR(strip.center().x, kW / 2.0f, 0.5f);
  EXPECT_TRUE(changed(Shot(shots).PixelAt(inside))) << "the loaded banner";
  EXPECT_TRUE(overlay.HandlePress(inside, kW, kH));
  EXPECT_FALSE(overlay.HandlePress({kW / 2.0f, kH / 2.0f}, kW, kH));

  service.HideBanner("bn1");
  ServiceClock::AdvanceBy(0.1);
  EXPECT_FALSE(changed(Shot(shots).PixelAt(inside)));
}

TEST_F(AdOverlayThreads, TheDebuggerScreenListsTheUnitsAndClosesWithItsButton) {
  ScreenshotWriter shots(dir.path, 0, &service.Screen());
  Vec2 boxA = scene.brain->WorldToScreen({2, 1, 0});
  const Color game = Shot(shots).PixelAt(boxA);
  service.LoadInterstitial("is1");
  service.LoadRewardedAd("rv1");
  // Both units load side by side, so one second is enough for the two of them.
  ServiceClock::AdvanceBy(1.0);
  service.ShowMediationDebugger();
  std::optional<DebuggerView> view = service.Screen().Debugger();
  ASSERT_TRUE(view);
  ASSERT_EQ(view->units.size(), 2u);
  for (const DebuggerUnitView& unit : view->units) {
    EXPECT_EQ(unit.state, MediationUnitState::Ready) << unit.adUnitId;
    EXPECT_EQ(unit.networkName, "NetA") << unit.adUnitId;
  }
  Color covered = Shot(shots).PixelAt(boxA);
  EXPECT_GT(
      std::abs(covered.r - game.r) + std::abs(covered.g - game.g) + std::abs(covered.b - game.b),
      0.3f)
      << "the debugger covers the game";

  EXPECT_TRUE(overlay.CoversGame());
  EXPECT_TRUE(overlay.HandlePress(boxA, kW, kH)) << "the screen takes presses";
  EXPECT_TRUE(service.Screen().IsDebuggerShown());
  EXPECT_TRUE(overlay.HandlePress(AdOverlay::CloseButton(kW, kH).center(), kW, kH));
  // No clock step is needed here: the debugger's state changes within the press itself, unlike
  // that of a fullscreen ad.
  EXPECT_FALSE(service.Screen().IsDebuggerShown());
  EXPECT_FALSE(service.Screen().Debugger());
  EXPECT_FALSE(overlay.HandlePress(boxA, kW, kH)) << "closed: presses go to the game again";
  EXPECT_FALSE(overlay.CoversGame());
}

// Seconds are rounded up and kept between 0 and the total: 4.99 shows 5, 0.3 shows 1, 15.2 of 15
// shows 15, and -0.1 shows 0.
TEST(AdOverlay, CountdownsShowWholeSecondsFromTheirOwnLength) {
  struct Case {
    double left, total;
    int shown;
  } cases[] = {
      {5.2, 5, 5},  // shown, not yet displayed: not "6"
      {5.0, 5, 5}, {4.99, 5, 5}, {4.0, 5, 4},    {0.3, 5, 1},
      {0.0, 5, 0}, {-0.1, 5, 0}, {15.2, 15, 15},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AdOverlay::CountdownSeconds(c.left, c.total), c.shown) << c.left << " of " << c.total;
}

// The centres follow from a 540 by 960 window and a strip of 480 by 75: against the left edge its
// middle is at 240, against the right at 540 - 240 = 300, and at the top it lies 37.5 below 960.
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
