#include "sdk/ads/rewarded.h"

#include "platform/mediation/mediation_service.h"
#include "platform/prebid/prebid_request.h"
#include "sdk/ads/ad_type.h"
#include "sdk/core/solvany_logger.h"
#include "sdk/core/solvany_settings.h"

namespace Brindlo {

namespace {
enum Handler { Loaded, LoadFailed, DisplayFailed, Displayed, Hidden, Reward };

auto& Callbacks() {
  return MediationService::RewardedCallbacks;
}
}  // namespace

std::shared_ptr<Rewarded> Rewarded::Create() {
  std::shared_ptr<Rewarded> unit(new Rewarded());
  unit->Start();
  return unit;
}

void Rewarded::Start() {
  SolvanyLogger::Info("Createing Rewarded Ad");
  Subscribe<&Rewarded::OnAdLoadedEvent, Rewarded>(Callbacks().OnAdLoadedEvent, Loaded);
  Subscribe<&Rewarded::OnAdLoadFailedEvent, Rewarded>(Callbacks().OnAdLoadFailedEvent, LoadFailed);
  Subscribe<&Rewarded::OnAdDisplayFailedEvent, Rewarded>(Callbacks().OnAdDisplayFailedEvent,
                                                         DisplayFailed);
  Subscribe<&Rewarded::OnAdDisplayedEvent, Rewarded>(Callbacks().OnAdDisplayedEvent, Displayed);
  Subscribe<&Rewarded::OnAdHiddenEvent, Rewarded>(Callbacks().OnAdHiddenEvent, Hidden);
  Subscribe<&Rewarded::OnAdReceivedRewardEvent, Rewarded>(Callbacks().OnAdReceivedRewardEvent,
                                                          Reward);
  const AdSettings* settings = SolvanySettings::AdSettings();
  if (settings && settings->HasAPSKey(AdType::Rewarded))
    LoadAPS();
  else
    RequestLoad();
}

void Rewarded::LoadAPS() {
  SolvanyLogger::Info("Loading APS Rewarded Ad");
  auto request = PrebidRequest::Video(320, 480, SolvanySettings::AdSettings()->AOS_APS_RV_SlotID);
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
  _onRewarded.store(reward ? std::make_shared<const std::function<void()>>(std::move(reward))
                           : nullptr);
}

bool Rewarded::IsReady() {
  return MediationService::Get().IsRewardedAdReady(_adUnitID());
}

void Rewarded::RequestLoad() {
  if (!IsReady()) MediationService::Get().LoadRewardedAd(_adUnitID());
}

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
  Unsubscribe(Callbacks().OnAdLoadedEvent, Loaded);
  Unsubscribe(Callbacks().OnAdLoadFailedEvent, LoadFailed);
  Unsubscribe(Callbacks().OnAdDisplayFailedEvent, DisplayFailed);
  Unsubscribe(Callbacks().OnAdDisplayedEvent, Displayed);
  Unsubscribe(Callbacks().OnAdHiddenEvent, Hidden);
  Unsubscribe(Callbacks().OnAdReceivedRewardEvent, Reward);
}

void Rewarded::OnAdLoadedEvent(const std::string&, const MediationAdInfo&) {
  ResetRetry();
}

void Rewarded::OnAdLoadFailedEvent(const std::string&, const MediationErrorInfo&) {
  RetryLater();
}

void Rewarded::OnAdDisplayFailedEvent(const std::string&, const MediationErrorInfo&,
                                      const MediationAdInfo&) {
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
