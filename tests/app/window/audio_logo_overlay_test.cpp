/*
 * Checks where an audio ad's logo is placed and that it is on screen only while the spot plays.
 * The first test runs the ad service on the engine's clock and reads the same pixel before, during
 * and after a spot. The second needs no ads or pixels: it hands placements straight to LogoRect
 * with a screen size. Both anchor to AnchorScene's spot, and rects are in pixels with y going up.
 */
#include "app/window/audio_logo_overlay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/window/screenshot_writer.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/render/screen.h"
#include "engine/render_sdl/offscreen_target.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "platform/audio_ads/audio_ad_service.h"
#include "platform/services/service_clock.h"
#include "tests/app/window/temp_folder.h"

namespace {

void ExpectRect(const Rect& r, Rect want, const std::string& what) {
  EXPECT_NEAR(r.min.x, want.min.x, 0.01f) << what;
  EXPECT_NEAR(r.min.y, want.min.y, 0.01f) << what;
  EXPECT_NEAR(r.max.x, want.max.x, 0.01f) << what;
  EXPECT_NEAR(r.max.y, want.max.y, 0.01f) << what;
}

// The badge's ink blue (the sky behind it is lighter and greener).
bool Badge(Color c) {
  return c.b > 0.35f && c.g < 0.45f && c.b > c.g + 0.15f;
}

// A canvas laid out for 720 x 1280 (scaling with the width) with a logo spot
// of 120 x 160 units, its top left corner 16 units in from the left and 96
// down from the top.
struct AnchorScene {
  UIRect* spot = nullptr;
  AnchorScene() {
    GameObject& ui = GameObject::Create("Canvas");
    ui.AddComponent<Canvas>().referenceResolution = {720, 1280};
    GameObject& object = GameObject::Create("LogoSpot", &ui);
    spot = &object.AddComponent<UIRect>();
    // With both anchors and the pivot at the parent's top left corner, sizeDelta is the plain size
    // and a negative y leads down. At 540 px wide the scale is 0.75, so the top is at 960 - 96 *
    // 0.75 = 888.
    spot->anchorMin = spot->anchorMax = spot->pivot = {0, 1};
    spot->anchoredPosition = {16, -96};
    spot->sizeDelta = {120, 160};
  }
};

// The audio-ad service starts in 1 s and loads a sure ad in 1 s; its spot lasts 5 s.
class AudioLogoOverlayThread : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetStderr(false);
    ServiceClock::Restart();  // at the engine's start, also after other tests of this program
    AudioAdsProfile profile;
    profile.initDelaySeconds = 1.0;
    profile.loadLatencyMin = profile.loadLatencyMax = 1.0;
    profile.fillRate = 1.0;
    profile.spotSeconds = 5.0;
    AudioAdService::Configure(profile);
    ServiceClock::AttachToEngine();
  }
  void Run(double seconds) { engine.RunFor(seconds, 0.05); }

  // Members are built in this order, so the engine is there when the scene creates its objects.
  Engine engine;
  AnchorScene scene;
  AudioAdService& service = AudioAdService::Get();
  TempFolder dir;
};

TEST_F(AudioLogoOverlayThread, TheLinkedLogoIsDrawnInItsAnchorAtEveryWindowSizeWhileTheSpotPlays) {
  std::shared_ptr<AudioAdUnit> unit = service.CreateAdUnit(AudioAdUnitType::AudioLogoAd);
  unit->LinkLogoToRect(AudioLogoPosition::TopLeft, scene.spot, scene.spot->canvas(),
                       AudioLogoSizing::Flexible);
  service.Initialize("key", "store");
  // 1 s to start plus 1 s to load, with 0.1 s to spare.
  Run(2.1);
  ASSERT_TRUE(unit->IsAdAvailable());

  struct Size {
    int width, height;
    Rect logo;  // the spot's top, as wide as the spot
  } sizes[] = {
      {540, 960, {{12, 798}, {102, 888}}},     // 0.75 pixels per unit
      {720, 1600, {{16, 1384}, {136, 1504}}},  // 1 pixel per unit, a taller screen
  };
  for (const Size& size : sizes) {
    const std::string what = std::to_string(size.width) + "x" + std::to_string(size.height);
    ScreenshotWriter shots(dir.path, 0, nullptr, size.width, size.height);
    ASSERT_FALSE(shots.WriteNow().empty());
    // A quarter of the height below the centre: for 540 x 960 that is (57, 843 - 22.5).
    const Vec2 inside = size.logo.center() - Vec2{0, size.logo.size().y * 0.25f};
    EXPECT_FALSE(Badge(shots.target().PixelAt(inside))) << what << ": no ad, no logo";

    unit->ShowAd();
    Run(0.1);
    ASSERT_TRUE(service.Playing()) << what;
    ExpectRect(AudioLogoOverlay::LogoRect(service.Playing()->logo, size.width, size.height),
               size.logo, what);
    ASSERT_FALSE(shots.WriteNow().empty());
    EXPECT_TRUE(Badge(shots.target().PixelAt(inside))) << what;
    const Vec2 beside{size.logo.max.x + 8, size.logo.center().y};
    EXPECT_FALSE(Badge(shots.target().PixelAt(beside))) << what;

    Run(5.0);  // the spot ends and the next ad loads
    ASSERT_FALSE(service.Playing()) << what;
    ASSERT_FALSE(shots.WriteNow().empty());
    EXPECT_FALSE(Badge(shots.target().PixelAt(inside))) << what << ": the spot is over";
    // The next ad takes 1 s to load, and the same unit must be ready again before the next size
    // calls ShowAd.
    Run(1.1);
    ASSERT_TRUE(unit->IsAdAvailable()) << what;
  }
}

TEST(AudioLogoOverlay, ScreenPlacesAndFixedSizesFollowTheScreensDensity) {
  Engine engine;
  AnchorScene scene;
  Screen::SetSize(540, 960);  // the spot is (12, 768)-(102, 888) on screen
  using Mode = AudioLogoPlacement::Mode;
  // Offsets lead inward from the named corner, so y counts down from the top but up from the
  // bottom; for Centered, x leads right and y down.
  auto screen = [](AudioLogoPosition p, int x, int y, int size) {
    AudioLogoPlacement logo;
    logo.mode = Mode::Screen;
    logo.position = p;
    logo.offsetX = x;
    logo.offsetY = y;
    logo.size = size;
    return logo;
  };
  AudioLogoPlacement fixed;
  fixed.mode = Mode::Rect;
  fixed.position = AudioLogoPosition::BottomRight;
  fixed.rect = scene.spot;
  fixed.sizing = AudioLogoSizing::Fixed;
  fixed.size = 40;
  // Still asks for 40 units at the bottom right, but with an empty handle the default placement is
  // expected: top left at 64 units.
  AudioLogoPlacement gone = fixed;
  gone.rect = Handle<UIRect>();
  // A 360 x 640 screen has density 1, so 540 x 960 has 1.5: the fixed logo of 40 units is 60 px
  // wide, from 102 - 60 = 42 to 102.
  struct Case {
    const char* what;
    AudioLogoPlacement logo;
    int width, height;
    Rect want;
  } cases[] = {
      {"top left, 150 down",
       screen(AudioLogoPosition::TopLeft, 0, 150, 64),
       360,
       640,
       {{0, 426}, {64, 490}}},
      {"bottom right, in by 10 and 20, double density",
       screen(AudioLogoPosition::BottomRight, 10, 20, 48),
       720,
       1280,
       {{604, 40}, {700, 136}}},
      {"centre, 5 right and 10 down",
       screen(AudioLogoPosition::Centered, 5, 10, 64),
       360,
       640,
       {{153, 278}, {217, 342}}},
      {"nothing set: top left at 64", AudioLogoPlacement{}, 540, 960, {{0, 864}, {96, 960}}},
      {"fixed size in the spot's bottom right", fixed, 540, 960, {{42, 768}, {102, 828}}},
      {"the spot is gone", gone, 540, 960, {{0, 864}, {96, 960}}},
  };
  for (const Case& c : cases)
    ExpectRect(AudioLogoOverlay::LogoRect(c.logo, c.width, c.height), c.want, c.what);
}

}  // namespace
