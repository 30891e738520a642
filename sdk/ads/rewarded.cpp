/*
 * Runs the load, show and reward cycle of the rewarded ad on top of the mediation service's
 * callbacks. Create subscribes the handlers and requests the first ad, by way of a prebid request
 * when the settings hold an APS key. Afterwards the callbacks drive the cycle: a failed load
 * schedules a retry, and a closed or undisplayable ad leads to the next load. The reward action is
 * the state shared between the caller's thread and the callback thread, so it is only swapped as a
 * whole.
 */
#include "sdk/ads/rewarded.h"

#include "platform/mediation/mediation_service.h"
#include "platform/prebid/prebid_request.h"
#include "sdk/ads/ad_type.h"
#include "sdk/core/solvany_logger.h"
#include "sdk/core/solvany_settings.h"

namespace Brindlo {

namespace {
// Slot numbers of the subscriptions: Start and Dispose must pair each event with the same value,
// or Dispose would not take off the handler that Start added.
enum RewardedHandler { OnLoaded, OnLoadFailed, OnDisplayFailed, OnDisplayed, OnHidden, OnReward };

auto& RewardedEvents() {
  return MediationService::RewardedCallbacks;
}
}  // namespace

std::shared_ptr<Rewarded> Rewarded::Create() {
  // Start runs only once a shared_ptr owns the unit, because LoadAPS takes a shared reference to
  // it through Self.
  std::shared_ptr<Rewarded> unit(new Rewarded());
  unit->Start();
  return unit;
}

void Rewarded::Start() {
  SolvanyLogger::Info("Createing Rewarded Ad");
  Subscribe<&Rewarded::OnAdLoadedEvent, Rewarded>(RewardedEvents().OnAdLoadedEvent, OnLoaded);
  Subscribe<&Rewarded::OnAdLoadFailedEvent, Rewarded>(RewardedEvents().OnAdLoadFailedEvent,
                                                      OnLoadFailed);
  Subscribe<&Rewarded::OnAdDisplayFailedEvent, Rewarded>(RewardedEvents().OnAdDisplayFailedEvent,
                                                         OnDisplayFailed);
  Subscribe<&Rewarded::OnAdDisplayedEvent, Rewarded>(RewardedEvents().OnAdDisplayedEvent,
                                                     OnDisplayed);
  Subscribe<&Rewarded::OnAdHiddenEvent, Rewarded>(RewardedEvents().OnAdHiddenEvent, OnHidden);
  Subscribe<&Rewarded::OnAdReceivedRewardEvent, Rewarded>(RewardedEvents().OnAdReceivedRewardEvent,
                                                          OnReward);
  const AdSettings* settings = SolvanySettings::AdSettings();
  if (settings && settings->HasAPSKey(AdType::Rewarded))
    LoadAPS();
  else
    RequestLoad();
}

// Both outcomes end in RequestLoad, so a failed prebid request does not stop the mediation load.
// The response or error is set as an extra parameter first, so that it is in place when the load
// starts. Reads the settings unchecked: Start calls this only after finding them.
void Rewarded::LoadAPS() {
  SolvanyLogger::Info("Loading APS Rewarded Ad");
  auto request = PrebidRequest::Video(320, 480, SolvanySettings::AdSettings()->AOS_APS_RV_SlotID);
  // The listeners hold this reference, which keeps the unit alive until the answer arrives.
  auto self = Self<Rewarded>();
  request->SetListeners(
      [self](const PrebidResponse& response) {
        MediationService::Get().SetRewardedAdLocalExtraParameter(
            self->_adUnitID(), "amazon_ad_response", response.GetNativeObject());
        self->RequestLoad();
      },
      [self](const PrebidError& error) {
        MediationService::Get().SetRewardedAdLocalExtraParameter(
            self->_adUnitID(), "amazon_ad_error", error.GetNativeError());
        self->RequestLoad();
      });
  request->LoadAd();
}

std::string Rewarded::_adUnitID() const {
  const AdSettings* settings = SolvanySettings::AdSettings();
  return settings ? settings->AOS_RV_AdUnitID : std::string();
}

void Rewarded::SetReward(std::function<void()> reward) {
  // An empty function is stored as null, so HasReward reports false and a reward finds nothing to
  // call.
  _onRewarded.store(reward ? std::make_shared<const std::function<void()>>(std::move(reward))
                           : nullptr);
}

bool Rewarded::IsReady() {
  return MediationService::Get().IsRewardedAdReady(_adUnitID());
}

void Rewarded::RequestLoad() {
  // Skipped while an ad is ready, so repeated requests do not replace a loaded ad.
  if (!IsReady()) MediationService::Get().LoadRewardedAd(_adUnitID());
}

// Without a ready ad this asks for one and returns false, and OnBeforeShow does not fire.
bool Rewarded::Show() {
  if (!IsReady()) {
    SolvanyLogger::Info("Rewarded ad is not loaded yet");
    RequestLoad();
    return false;
  }
  OnBeforeShow.Invoke();
  SolvanyLogger::Info("Show Rewarded");
  MediationService::Get().ShowRewardedAd(_adUnitID());
  return true;
}

void Rewarded::Dispose() {
  SolvanyLogger::Info("Disposing Rewarded Ad");
  Unsubscribe(RewardedEvents().OnAdLoadedEvent, OnLoaded);
  Unsubscribe(RewardedEvents().OnAdLoadFailedEvent, OnLoadFailed);
  Unsubscribe(RewardedEvents().OnAdDisplayFailedEvent, OnDisplayFailed);
  Unsubscribe(RewardedEvents().OnAdDisplayedEvent, OnDisplayed);
  Unsubscribe(RewardedEvents().OnAdHiddenEvent, OnHidden);
  Unsubscribe(RewardedEvents().OnAdReceivedRewardEvent, OnReward);
}

void Rewarded::OnAdLoadedEvent(const std::string&, const MediationAdInfo&) {
  ResetRetry();
}

void Rewarded::OnAdLoadFailedEvent(const std::string&, const MediationErrorInfo&) {
  RetryLater();
}

void Rewarded::OnAdDisplayFailedEvent(const std::string&, const MediationErrorInfo&,
                                      const MediationAdInfo&) {
  // A failed display also ends the show that OnBeforeShow announced, so listeners get the same
  // closing event as after a normal close.
  OnAfterShow.Invoke();
  RequestLoad();
}

void Rewarded::OnAdDisplayedEvent(const std::string&, const MediationAdInfo&) {}

void Rewarded::OnAdHiddenEvent(const std::string&, const MediationAdInfo&) {
  OnAfterShow.Invoke();
  RequestLoad();
}

void Rewarded::OnAdReceivedRewardEvent(const std::string&, const MediationReward&,
                                       const MediationAdInfo&) {
  // Taking the action and clearing it is one step, so it runs at most once.
  if (auto reward = _onRewarded.exchange(nullptr)) (*reward)();
}

}  // namespace Brindlo
