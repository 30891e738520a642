/*
 * Runs the audio logo ad, from setting up the service to reporting its revenue. Initialize creates
 * the ad unit, subscribes the handlers and starts the service; OnInitialized then passes on the
 * consent state and begins listening for impressions. The ad is shown either by calls to Show or
 * automatically after closed interstitials, and the settings choose which. The methods share the
 * ad unit, which Dispose swaps out for null, so each takes its own shared_ptr and checks it before
 * use.
 */
#include "sdk/ads/play_on.h"

#include <fmt/format.h>

#include "platform/attribution/attribution_sdk.h"
#include "platform/audio_ads/audio_ad_service.h"
#include "platform/mediation/mediation_service.h"
#include "sdk/ads/application_lifecycle_tracker.h"
#include "sdk/core/solvany_logger.h"
#include "sdk/core/solvany_settings.h"
#include "sdk/privacy/privacy.h"

namespace Brindlo {

namespace {

// Handler numbers of this unit's subscriptions.
enum Subscription { kInitialized, kInitializationFailed, kInterstitialHidden, kImpression };

// Falls back to default settings when none are loaded, so callers need no null check. The defaults
// are static because a reference to them is returned.
const AdSettings& Settings() {
  static const AdSettings defaults;
  const AdSettings* s = SolvanySettings::AdSettings();
  return s ? *s : defaults;
}

// A count above zero is required as well as the flag, since AutoShowPlayOn divides by it.
bool FollowsInterstitials() {
  const AdSettings& s = Settings();
  return s.showPlayOnAfterInterstitial && s.playOnInterstitialCount > 0;
}

}  // namespace

std::shared_ptr<PlayOn> PlayOn::Create() {
  return std::shared_ptr<PlayOn>(new PlayOn());
}

void PlayOn::Initialize() {
  AudioAdService& service = AudioAdService::Get();
  std::shared_ptr<AudioAdUnit> unit = service.CreateAdUnit(AudioAdUnitType::AudioLogoAd);
  _adUnit.store(unit);
  const PlayOnPosition& position = Settings().playOnPosition;
  if (position.useScreenPositioning) {
    // An anchor number that matches no position falls back to the top left corner.
    unit->SetLogo(
        AudioLogoPositionFromNumber(position.playOnLogoAnchor).value_or(AudioLogoPosition::TopLeft),
        position.playOnLogoOffset.x, position.playOnLogoOffset.y, position.playOnLogoSize);
  }
  Subscribe<&PlayOn::OnInitialized, PlayOn>(AudioAdService::OnInitializationFinished, kInitialized);
  Subscribe<&PlayOn::OnInitializationFailed, PlayOn>(AudioAdService::OnInitializationFailed,
                                                     kInitializationFailed);
  if (FollowsInterstitials()) {
    Subscribe<&PlayOn::AutoShowPlayOn, PlayOn>(
        MediationService::InterstitialCallbacks.OnAdHiddenEvent, kInterstitialHidden);
  }
  // The service starts last, so the handlers are already in place if it answers at once.
  service.Initialize(Settings().AOS_PlayOnApiKey, Settings().iOS_storeID);
}

void PlayOn::OnInitialized() {
  // Unsubscribed first so that a repeated event does not add a second lifecycle tracker or
  // impression handler.
  Unsubscribe(AudioAdService::OnInitializationFinished, kInitialized);
  AudioAdService& service = AudioAdService::Get();
  if (Handle<GameObject> dispatcher = service.DispatcherObject())
    dispatcher->AddComponent<ApplicationLifecycleTracker>();
  // The GDPR consent is passed on only when the regulation is known to apply, which is the value
  // 1; the do-not-sell state is passed on regardless.
  if (Privacy::IS_GDPR_APPLICABLE() == 1)
    service.SetGdprConsent(Privacy::HAS_ATT_CONSENT, Privacy::GDPR_STRING());
  service.SetDoNotSell(!Privacy::HAS_ATT_CONSENT, Privacy::CCPA_STRING);
  service.SetIsChildDirected(false);
  // A unit disposed before the service was ready has nothing to listen to.
  if (std::shared_ptr<AudioAdUnit> unit = AdUnit())
    Subscribe<&PlayOn::OnAdImpression, PlayOn>(unit->listener.OnImpression, kImpression);
}

void PlayOn::OnInitializationFailed(int code, const std::string& message) {
  SolvanyLogger::Error(
      fmt::format("PlayOn initialization failed with error code {} and message {}", code, message));
}

bool PlayOn::IsReady() {
  if (AudioAdService::Get().IsInitialized()) return true;
  SolvanyLogger::Info("PlayOn is not initialized");
  return false;
}

// Refuses manual calls while the ad follows interstitials, so the two ways of showing do not mix.
// Otherwise it asks the ad unit itself for an available ad; IsReady reports only that the service
// has started.
bool PlayOn::Show() {
  if (FollowsInterstitials()) {
    SolvanyLogger::Warn(
        fmt::format("PlayOn is set to show after {}. Do you really want to manually show PlayOn?",
                    Settings().playOnInterstitialCount));
    return false;
  }
  std::shared_ptr<AudioAdUnit> unit = AdUnit();
  if (unit && unit->IsAdAvailable()) {
    SolvanyLogger::Info("Show PlayOn");
    unit->ShowAd();
    return true;
  }
  SolvanyLogger::Info("PlayOn Ad Unit is not available yet");
  return false;
}

void PlayOn::Hide() {
  SolvanyLogger::Info("Hide PlayON");
  if (std::shared_ptr<AudioAdUnit> unit = AdUnit()) unit->CloseAd();
}

void PlayOn::AutoShowPlayOn(const std::string& /*adUnitId*/, const MediationAdInfo& /*adInfo*/) {
  // fetch_add returns the count before this close, so the first one already qualifies. With k = 3
  // the ad is tried at n = 0, 3 and 6, that is after the first, fourth and seventh interstitial.
  const int n = _shownCount.fetch_add(1);
  const int k = Settings().playOnInterstitialCount;
  // k is read afresh; a count set to 0 in memory stops the automatic show.
  if (k <= 0 || n % k != 0) return;
  std::shared_ptr<AudioAdUnit> unit = AdUnit();
  if (unit && unit->IsAdAvailable()) {
    unit->ShowAd();
    return;
  }
  SolvanyLogger::Info("PlayOn Ad Unit is not available yet");
  // Takes this close back out of the count so that the next one tries again. With k = 3 and no ad
  // at n = 3, the count returns to 3 instead of waiting for 6.
  _shownCount.fetch_sub(1);
}

// Works only without screen positioning, where Initialize has not placed the logo; otherwise the
// two placements would compete.
void PlayOn::LinkLogoToRect(AudioLogoPosition position, Handle<UIRect> rectTransform,
                            Handle<Canvas> canvas) {
  if (Settings().playOnPosition.useScreenPositioning) {
    SolvanyLogger::Info("Using legacy PlayOn positioning! Do not use PlayOnAnchor");
    return;
  }
  if (std::shared_ptr<AudioAdUnit> unit = AdUnit())
    unit->LinkLogoToRect(position, rectTransform, canvas, AudioLogoSizing::Flexible);
}

void PlayOn::OnAdImpression(const AudioImpressionData& impressionData) {
  AttributionAdData data;
  data.adPlatform = AD_PLATFORM;
  data.currency = AD_CURRENCY;
  data.revenue = impressionData.revenue / 1000;
  data.adPlacementName = impressionData.placementId;
  data.adType = std::string(AudioAdUnitTypeName(impressionData.adUnitType));
  AttributionSdk::AdRevenue(data);
}

void PlayOn::Dispose() {
  Unsubscribe(MediationService::InterstitialCallbacks.OnAdHiddenEvent, kInterstitialHidden);
  // The start-up handlers hold this unit too; a disposed unit must not react.
  Unsubscribe(AudioAdService::OnInitializationFinished, kInitialized);
  Unsubscribe(AudioAdService::OnInitializationFailed, kInitializationFailed);
  // The exchange hands the ad unit to one caller only, so a second Dispose finds null and returns
  // before disposing it again.
  std::shared_ptr<AudioAdUnit> unit = _adUnit.exchange(nullptr);
  if (!unit) return;
  Unsubscribe(unit->listener.OnImpression, kImpression);
  unit->Dispose();
}

}  // namespace Brindlo
