/*
 * Keeps an interstitial loaded and limits how often it is shown. Start subscribes to the mediation
 * events and begins the first load, directly or after a pre-bid. From then on the events drive the
 * unit: a failed load is retried after a delay, and a closed or undisplayable ad leads to the next
 * load. Show needs both a ready ad and an elapsed interval, which is measured from a timestamp
 * that the callback thread writes and the main thread reads.
 */
#include "sdk/ads/interstitial.h"

#include <fmt/format.h>

#include "platform/mediation/mediation_service.h"
#include "platform/prebid/prebid_request.h"
#include "platform/services/service_clock.h"
#include "sdk/ads/ad_type.h"
#include "sdk/ads/ads_manager.h"
#include "sdk/core/solvany_logger.h"
#include "sdk/core/solvany_settings.h"

namespace Brindlo {

namespace {
// Handler numbers for Subscribe/Unsubscribe.
enum Handler {
  // Start and Dispose must use the same number for the same subscription. Hidden and HiddenTimer
  // differ because two handlers listen to one event.
  Loaded,
  LoadFailed,
  DisplayFailed,
  Hidden,
  HiddenTimer,
  RewardedHidden,
  RewardedReward
};

auto& Callbacks() {
  return MediationService::InterstitialCallbacks;
}
}  // namespace

std::shared_ptr<Interstitial> Interstitial::Create() {
  std::shared_ptr<Interstitial> unit(new Interstitial());
  unit->Start();
  return unit;
}

void Interstitial::Start() {
  SolvanyLogger::Info("Createing Interstitial Ad");
  Subscribe<&Interstitial::OnAdLoadedEvent, Interstitial>(Callbacks().OnAdLoadedEvent, Loaded);
  Subscribe<&Interstitial::OnAdLoadFailedEvent, Interstitial>(Callbacks().OnAdLoadFailedEvent,
                                                              LoadFailed);
  Subscribe<&Interstitial::OnAdDisplayFailedEvent, Interstitial>(Callbacks().OnAdDisplayFailedEvent,
                                                                 DisplayFailed);
  Subscribe<&Interstitial::OnAdHiddenEvent, Interstitial>(Callbacks().OnAdHiddenEvent, Hidden);
  Subscribe<&Interstitial::ResetTimer, Interstitial>(Callbacks().OnAdHiddenEvent, HiddenTimer);
  const AdSettings* settings = SolvanySettings::AdSettings();
  // Read only when the unit is created. With it on, a rewarded ad also restarts the interval, both
  // when the reward is given and when the ad closes, so an interstitial does not follow it
  // directly.
  if (settings && settings->resetTimerOnRewarded) {
    auto& rewarded = MediationService::RewardedCallbacks;
    Subscribe<&Interstitial::ResetTimer, Interstitial>(rewarded.OnAdHiddenEvent, RewardedHidden);
    Subscribe<&Interstitial::ResetTimerForRewarded, Interstitial>(rewarded.OnAdReceivedRewardEvent,
                                                                  RewardedReward);
  }
  if (settings && settings->HasAPSKey(AdType::Interstitial))
    LoadAPS();
  else
    RequestLoad();
}

void Interstitial::LoadAPS() {
  SolvanyLogger::Info("Loading APS Interstitial");
  auto request = PrebidRequest::Video(320, 480, SolvanySettings::AdSettings()->AOS_APS_IS_SlotID);
  auto self = Self<Interstitial>();
  // Either answer leads to a load, with its parameter set beforehand so that it is in place when
  // the load is requested. The lambdas hold the unit through self. Later loads call RequestLoad
  // directly, so the pre-bid is asked for once per unit.
  request->SetListeners(
      [self](const PrebidResponse& response) {
        MediationService::Get().SetInterstitialLocalExtraParameter(
            self->_adUnitID(), "amazon_ad_response", response.GetNativeObject());
        self->RequestLoad();
      },
      [self](const PrebidError& error) {
        MediationService::Get().SetInterstitialLocalExtraParameter(
            self->_adUnitID(), "amazon_ad_error", error.GetNativeError());
        self->RequestLoad();
      });
  request->LoadAd();
}

float Interstitial::_interval() const {
  const AdSettings* settings = SolvanySettings::AdSettings();
  // Without settings the interval falls back to 30 seconds.
  return settings ? settings->interstitialInterval : 30.0f;
}

std::string Interstitial::_adUnitID() const {
  const AdSettings* settings = SolvanySettings::AdSettings();
  return settings ? settings->AOS_IS_AdUnitID : std::string();
}

bool Interstitial::IsReady() {
  return MediationService::Get().IsInterstitialReady(_adUnitID());
}

// The common gate for the first load, reloads and delayed retries. It does nothing when the ad
// type is inactive or an ad is already loaded, so callers may request a load without checking
// first.
void Interstitial::RequestLoad() {
  if (AdsManager::IsAdTypeActive(AdType::Interstitial) && !IsReady())
    MediationService::Get().LoadInterstitial(_adUnitID());
}

bool Interstitial::Show() {
  if (!IsReady()) {
    SolvanyLogger::Info("Interstitial ad is not loaded yet");
    // A failed attempt to show also asks for a load, so a later call can succeed.
    RequestLoad();
    return false;
  }
  float now = static_cast<float>(ServiceClock::Now());
  // The timestamp starts at 0, so the first ad also waits until the service clock reaches the
  // interval. With a last close at 100 and an interval of 30, the ad may show from 130; at 120 the
  // call is refused and the log says 10 seconds.
  float opensAt = _lastInterstitialTimestamp.load() + _interval();
  if (now >= opensAt) {
    OnBeforeShow.Invoke();
    SolvanyLogger::Info("Show Interstitial");
    // Showing does not touch the timestamp; the interval restarts when the ad is hidden, so the
    // time spent watching does not count towards it.
    MediationService::Get().ShowInterstitial(_adUnitID());
    return true;
  }
  // Formatted only when the line is written: a death or a clear asks often.
  if (SolvanyLogger::Enabled(LogLevel::Info)) {
    SolvanyLogger::Info(fmt::format(
        "You are trying to show interstitial ad too frequently.\nPlease wait {:.7g} seconds "
        "before showing another Interstitial",
        opensAt - now));
  }
  return false;
}

float Interstitial::GetTimeUntilNextInterstitial() const {
  return _lastInterstitialTimestamp.load() + _interval() - static_cast<float>(ServiceClock::Now());
}

void Interstitial::Dispose() {
  SolvanyLogger::Info("Disposing Interstitial Ad");
  Unsubscribe(Callbacks().OnAdLoadedEvent, Loaded);
  Unsubscribe(Callbacks().OnAdLoadFailedEvent, LoadFailed);
  Unsubscribe(Callbacks().OnAdDisplayFailedEvent, DisplayFailed);
  Unsubscribe(Callbacks().OnAdHiddenEvent, Hidden);
  Unsubscribe(Callbacks().OnAdHiddenEvent, HiddenTimer);
  // These two do not depend on resetTimerOnRewarded, whose value may differ from the one Start
  // saw.
  Unsubscribe(MediationService::RewardedCallbacks.OnAdHiddenEvent, RewardedHidden);
  Unsubscribe(MediationService::RewardedCallbacks.OnAdReceivedRewardEvent, RewardedReward);
}

void Interstitial::OnAdLoadedEvent(const std::string&, const MediationAdInfo&) {
  ResetRetry();
}

// With the base class limits, failures in a row wait 25, 50 and 75 seconds, then 75 each time
// until a load succeeds.
void Interstitial::OnAdLoadFailedEvent(const std::string&, const MediationErrorInfo&) {
  RetryLater();
}

// OnAfterShow fires here too, so whatever OnBeforeShow began can be ended. The timestamp stays as
// it was, so an ad that failed to display does not restart the interval.
void Interstitial::OnAdDisplayFailedEvent(const std::string&, const MediationErrorInfo&,
                                          const MediationAdInfo&) {
  OnAfterShow.Invoke();
  RequestLoad();
}

void Interstitial::OnAdHiddenEvent(const std::string&, const MediationAdInfo&) {
  OnAfterShow.Invoke();
  RequestLoad();
}

void Interstitial::ResetTimer(const std::string&, const MediationAdInfo&) {
  _lastInterstitialTimestamp.store(static_cast<float>(ServiceClock::Now()));
}

void Interstitial::ResetTimerForRewarded(const std::string&, const MediationReward&,
                                         const MediationAdInfo&) {
  _lastInterstitialTimestamp.store(static_cast<float>(ServiceClock::Now()));
}

}  // namespace Brindlo
