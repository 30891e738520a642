/*
 * Runs the audio ad through the AdsManager facade and checks the state of the audio-ad service,
 * the mediation events and the captured log lines. A test writes its settings first, then starts
 * the manager and moves engine time forward, because every later stage is timed: the unit comes
 * after a 0.1 s pause, the service 1 s later, the first ad 1 s after that. TakeLines hands over
 * the lines logged since the previous call, so tests call it once just to drop start-up output
 * before they compare exactly. The GDPR table alone needs no engine: it makes a unit and calls its
 * ready step directly.
 */
#include "sdk/ads/play_on.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/android/android_device.h"
#include "platform/attribution/attribution_sdk.h"
#include "platform/audio_ads/audio_ad_service.h"
#include "sdk/ads/ads_manager.h"
#include "sdk/ads/application_lifecycle_tracker.h"
#include "sdk/core/solvany_settings.h"
#include "sdk/privacy/privacy.h"
#include "testing/shipped_device.h"
#include "tests/sdk/ads/ads_fixture.h"

namespace Brindlo {
namespace {

using Lines = std::vector<std::string>;

// For moments when other ad units log as well: only the presence of the line is checked, not its
// place or its neighbours.
bool HasLine(const Lines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The ads manager with the audio ad on (after 0.1 s pauses), run for 0.15 s:
// the audio unit is made at 0.1 s at the latest and the audio-ad service is
// ready 1 s later, with an ad 1 s after that.
class PlayOnThread : public AdsFixture {
 protected:
  /// With types empty, no mediation unit is made (interstitial closes are then the test's).
  void StartAudio(nlohmann::json settings = nlohmann::json::object(),
                  AdType types = AdType::Interstitial) {
    // Defaults that a test may override. An interstitialInterval of 0 lets tests show
    // interstitials close together.
    nlohmann::json audio = {{"AOS_PlayOnApiKey", "audio-key"},
                            {"iOS_storeID", "1234567890"},
                            {"adInitializationDelay", 0.1},
                            {"interstitialInterval", 0}};
    // update replaces whole top-level keys and does not merge nested objects, so a test that
    // passes playOnPosition must give the complete object.
    audio.update(settings);
    WriteSettings(audio);
    AdsManager::Initialize(types);
    // 0.15 s is past the 0.1 s pause but well before the service is ready, so a test can still
    // change consent values or see the "not initialized" answer.
    Run(0.15);
  }
  AdSettings& Ads() { return SolvanySettings::Instance()->adSettings; }
  AudioAdService& audio = AudioAdService::Get();
};

// The key is what decides whether a unit exists. Without one the facade calls still return false
// and log a line, and the service is never started, so it has no dispatcher object.
TEST_F(PlayOnThread, WithoutAKeyNoUnitIsMadeAndTheFacadeSaysSo) {
  WriteSettings();
  AdsManager::Initialize(AdType::Interstitial);
  // Longer than the 2.1 s a unit with a key needs to have an ad, so the refusals below are not a
  // matter of timing.
  Run(2.5);
  EXPECT_TRUE(HasLine(TakeLines(), "PlayOn Api Key is empty! Skipping PlayOn initialization"));
  EXPECT_FALSE(AdsManager::IsPlayOnReady());
  EXPECT_FALSE(AdsManager::ShowPlayOn());
  EXPECT_EQ(TakeLines(),
            (Lines{"IsPlayOnReady is called but PlayOn is not created or has been destroyed",
                   "ShowPlayOn is called but PlayOn is not created or has been destroyed"}));
  EXPECT_FALSE(audio.DispatcherObject());
}

TEST_F(PlayOnThread, WithAKeyTheServiceStartsAndIsReadyOnceInitialised) {
  StartAudio();
  EXPECT_TRUE(HasLine(TakeLines(), "Creating PlayOn"));
  EXPECT_EQ(audio.StoreId(), "1234567890");
  EXPECT_FALSE(AdsManager::IsPlayOnReady());
  EXPECT_EQ(TakeLines(), Lines{"PlayOn is not initialized"});
  // Total 1.15 s, just past the 1.1 s at which the service is ready (0.1 s pause plus 1 s
  // start-up).
  Run(1.0);
  TakeLines();
  EXPECT_TRUE(AdsManager::IsPlayOnReady());
  EXPECT_EQ(TakeLines(), Lines{});
  // The pause tracker now lives on the service's dispatcher object.
  ASSERT_TRUE(audio.DispatcherObject());
  EXPECT_NE(audio.DispatcherObject()->GetComponent<ApplicationLifecycleTracker>(), nullptr);
}

// A failed start leaves the unit in the same state as one still starting: the show is refused with
// "PlayOn is not initialized". The automatic show is off so that the manual call is not turned
// down for that reason instead.
TEST_F(PlayOnThread, AFailedStartUpIsAnErrorLineAndTheUnitNeverShows) {
  AudioAdsProfile failing;
  failing.initFailure = AudioAdsInitFailure{5, "Invalid app key"};
  AudioAdService::Configure(failing);
  StartAudio({{"showPlayOnAfterInterstitial", false}});
  // At 2.15 s a successful start would already have an ad.
  Run(2.0);
  EXPECT_TRUE(HasLine(
      TakeLines(), "PlayOn initialization failed with error code 5 and message Invalid app key"));
  EXPECT_FALSE(AdsManager::ShowPlayOn());
  EXPECT_EQ(TakeLines(), Lines{"PlayOn is not initialized"});
}

// One row: the device file and the tracking consent go in, the other three are what the service
// must have received. An empty gdprConsent means that no GDPR answer was passed at all, which is
// different from false.
struct ConsentCase {
  const char* device;
  bool hasConsent;
  std::optional<bool> gdprConsent;
  std::string gdprString;
  bool doNotSell;
};

// The privacy values are set after the unit was made and still arrive, so they are read when the
// service becomes ready and not when the unit is created.
TEST_F(PlayOnThread, ConsentIsPassedOnceTheServiceIsReady) {
  StartAudio();
  Privacy::HAS_ATT_CONSENT = true;
  Privacy::CCPA_STRING = "1YNN";
  EXPECT_FALSE(audio.Consent().doNotSell);
  Run(1.1);
  AudioAdConsent consent = audio.Consent();
  EXPECT_EQ(consent.gdprConsent, std::nullopt);  // "IABTCF_gdprApplies" is not 1
  EXPECT_EQ(consent.doNotSell, false);
  EXPECT_EQ(consent.doNotSellString, "1YNN");
  EXPECT_EQ(consent.childDirected, false);
}

// The same tracking consent has two effects: it always decides doNotSell, but becomes the GDPR
// answer only on the device where GDPR applies. Without consent on consent_platform.json the row
// expects gdprConsent false, doNotSell true and the string "1YYN".
TEST(PlayOnConsent, GdprConsentGoesOnlyWhereGdprApplies) {
  Debug::SetStderr(false);
  const ConsentCase cases[] = {
      {"default.json", true, std::nullopt, "", false},
      {"consent_platform.json", true, true, "CPXxRfAPXxRfAAfKABENB-CgAAAAAAAAAAYgAAAAAAAA", false},
      {"consent_platform.json", false, false, "CPXxRfAPXxRfAAfKABENB-CgAAAAAAAAAAYgAAAAAAAA", true},
  };
  for (const ConsentCase& c : cases) {
    SCOPED_TRACE(std::string(c.device) + (c.hasConsent ? " with consent" : " without"));
    AndroidDevice::Current().Use(ShippedDevice(c.device));
    AudioAdService::Configure(AudioAdsProfile{});
    Privacy::HAS_ATT_CONSENT = c.hasConsent;
    Privacy::CCPA_STRING = c.hasConsent ? "1YNN" : "1YYN";
    std::shared_ptr<PlayOn> unit = PlayOn::Create();
    // Calls the ready step by hand, so no engine, delay or service start-up is needed.
    unit->OnInitialized();
    AudioAdConsent consent = AudioAdService::Get().Consent();
    EXPECT_EQ(consent.gdprConsent, c.gdprConsent);
    EXPECT_EQ(consent.gdprConsentString, c.gdprString);
    EXPECT_EQ(consent.doNotSell, c.doNotSell);
    EXPECT_EQ(consent.doNotSellString, Privacy::CCPA_STRING);
    EXPECT_EQ(consent.childDirected, false);
  }
}

// The count starts with a due close: closes 1 and 3 play the audio ad, close 2 does not.
TEST_F(PlayOnThread, AfterEverySecondClosedInterstitialTheAudioAdPlays) {
  StartAudio();
  Run(2.2);  // interstitial loaded, audio ad available
  std::vector<bool> playedAfterClose;
  for (int close = 1; close <= 3; ++close) {
    ASSERT_TRUE(AdsManager::ShowInterstitial()) << close;
    // The check must fall between the two runs: after 5.3 s the interstitial has closed and the
    // audio ad is still playing, and after 4.2 s more it has ended and both are loaded again.
    Run(5.3);  // shown, run and hidden on the mediation thread
    playedAfterClose.push_back(audio.Playing().has_value());
    Run(4.2);  // the spot ends, both reload
  }
  EXPECT_EQ(playedAfterClose, (std::vector<bool>{true, false, true}));
}

// A due close that finds no ad does not use up its turn. The next close is due again, instead of
// the one after it.
TEST_F(PlayOnThread, ADueCloseWithoutAnAdMovesTheDuePointToTheNextClose) {
  // With no mediation unit, the events invoked by hand are the only closes that are counted.
  StartAudio(nlohmann::json::object(), AdType{});
  // Total 1.25 s: after ready at 1.1 s, before the first ad at 2.1 s.
  Run(1.1);  // ready, but the first ad is still loading
  auto close = [] {
    MediationService::InterstitialCallbacks.OnAdHiddenEvent.Invoke("is-unit", MediationAdInfo{});
  };
  AdsManager::IsPlayOnReady();
  TakeLines();
  close();  // due (1st), no ad yet
  EXPECT_EQ(TakeLines(), Lines{"PlayOn Ad Unit is not available yet"});
  // Total 2.25 s, so the first ad has loaded.
  Run(1.0);
  close();  // due again, and the ad has loaded
  EXPECT_TRUE(audio.Playing());
  close();  // not due
  close();  // due, but the ad is playing
  EXPECT_EQ(TakeLines(), Lines{"PlayOn Ad Unit is not available yet"});
  // Long enough for the spot to end and the next ad to load. The refused close before this kept
  // the turn, so the next one plays.
  Run(4.1);
  close();  // due again
  EXPECT_TRUE(audio.Playing());
  EXPECT_EQ(TakeLines(), Lines{});
}

// The line serves both as the expected log output and as the trace name of the row.
struct ManualCase {
  bool showAfterInterstitial;
  int count;
  bool shown;
  const char* line;
};

// The rows depend on their order, since the second starts the ad that makes the third fail. The
// third also shows that a count of 0 lifts the refusal even with the automatic show on: the call
// gets as far as the availability check.
TEST_F(PlayOnThread, AManualShowIsRefusedWhileTheAdFollowsInterstitials) {
  StartAudio();
  Run(2.2);
  const ManualCase cases[] = {
      {true, 2, false,
       "PlayOn is set to show after 2. Do you really want to manually show PlayOn?"},
      {false, 2, true, "Show PlayOn"},
      {true, 0, false, "PlayOn Ad Unit is not available yet"},  // the first one plays
  };
  TakeLines();
  for (const ManualCase& c : cases) {
    SCOPED_TRACE(c.line);
    // Changed on the live settings after start-up, so ShowPlayOn has to read them at each call.
    Ads().showPlayOnAfterInterstitial = c.showAfterInterstitial;
    Ads().playOnInterstitialCount = c.count;
    EXPECT_EQ(AdsManager::ShowPlayOn(), c.shown);
    EXPECT_EQ(TakeLines(), Lines{c.line});
  }
  AdsManager::HidePlayOn();
  EXPECT_EQ(TakeLines(), Lines{"Hide PlayON"});
  EXPECT_FALSE(audio.Playing());
}

// The record must hold the revenue of one impression: 2.5 USD per mille divided by 1000 gives
// 0.0025.
TEST_F(PlayOnThread, AnImpressionSendsTheAttributionRecordPerMilleDividedBy1000) {
  StartAudio({{"showPlayOnAfterInterstitial", false}});
  Run(2.2);
  // Start-up may have sent records of its own, so only the difference is checked.
  const std::size_t before = AttributionSdk::Records().size();
  ASSERT_TRUE(AdsManager::ShowPlayOn());
  Run(0.3);
  auto records = AttributionSdk::Records();
  ASSERT_EQ(records.size(), before + 1);
  const AttributionRecord& r = records.back();
  EXPECT_EQ(r.kind, AttributionRecordKind::AdRevenue);
  EXPECT_EQ(r.ad.adPlatform, "odeeo");
  EXPECT_EQ(r.ad.currency, "USD");
  EXPECT_DOUBLE_EQ(r.ad.revenue, 0.0025);
  EXPECT_EQ(r.ad.adPlacementName, "p1");
  EXPECT_EQ(r.ad.adType, "AudioLogoAd");
  // The record is sent from the audio service's own thread, not from the main thread.
  EXPECT_EQ(r.thread, "audioads");
}

// The service has to be ready first. The pause and the resume then each change its state and log
// one line.
TEST_F(PlayOnThread, PauseAndResumeOfTheAppReachTheService) {
  StartAudio();
  Run(1.1);
  TakeLines();
  engine->SetApplicationPaused(true);
  EXPECT_TRUE(audio.IsPaused());
  engine->SetApplicationPaused(false);
  EXPECT_FALSE(audio.IsPaused());
  EXPECT_EQ(TakeLines(),
            (Lines{"PlayOn OnApplicationPause(True)", "PlayOn OnApplicationPause(False)"}));
}

// LinkLogoToRect returns true here although it links nothing: the call counts as handled, a line
// is logged and the logo stays in Screen mode. The playOnLogoAnchor value 8 comes out as
// BottomRight.
TEST_F(PlayOnThread, ScreenPositioningPlacesTheLogoAndRefusesALinkToARectangle) {
  StartAudio({{"playOnPosition",
               {{"useScreenPositioning", true},
                {"playOnLogoAnchor", 8},
                {"playOnLogoOffset", {{"x", 10}, {"y", 20}}},
                {"playOnLogoSize", 48}}}});
  Run(2.2);
  EXPECT_TRUE(AdsManager::LinkLogoToRect(AudioLogoPosition::Centered, {}, {}));
  EXPECT_TRUE(HasLine(TakeLines(), "Using legacy PlayOn positioning! Do not use PlayOnAnchor"));
  // With the automatic show still on, the manual show below would be refused.
  Ads().showPlayOnAfterInterstitial = false;
  ASSERT_TRUE(AdsManager::ShowPlayOn());
  ASSERT_TRUE(audio.Playing());
  const AudioLogoPlacement logo = audio.Playing()->logo;
  EXPECT_EQ(logo.mode, AudioLogoPlacement::Mode::Screen);
  EXPECT_EQ(logo.position, AudioLogoPosition::BottomRight);
  EXPECT_EQ(logo.offsetX, 10);
  EXPECT_EQ(logo.offsetY, 20);
  EXPECT_EQ(logo.size, 48);
}

// Uses a second unit beside the manager's. The manager's unit may react to the same close event,
// so the test compares this unit's own count before and after.
TEST_F(PlayOnThread, DisposeStopsTheAutomaticShowAndTheUnit) {
  StartAudio();
  Run(2.2);
  auto unit = PlayOn::Create();
  unit->Initialize();
  Run(1.1);
  unit->Dispose();
  const int shown = unit->ShownCount();
  MediationService::InterstitialCallbacks.OnAdHiddenEvent.Invoke("is-unit", MediationAdInfo{});
  EXPECT_EQ(unit->ShownCount(), shown);
  unit->Hide();  // nothing left to close, and no failure
}

}  // namespace
}  // namespace Brindlo
