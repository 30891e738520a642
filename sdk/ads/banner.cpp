/*
 * Runs one banner through the mediation service from creation to destruction. Create builds the
 * unit and calls Start, which subscribes the failure handler and then either asks for a pre-bid or
 * creates the banner at once. Both ways end in CreateMaxBannerAd, and a failed load leads back
 * there without a new pre-bid.
 */
#include "sdk/ads/banner.h"

#include "platform/mediation/mediation_service.h"
#include "platform/prebid/prebid_request.h"
#include "sdk/ads/ad_type.h"
#include "sdk/ads/ads_manager.h"
#include "sdk/core/solvany_logger.h"
#include "sdk/core/solvany_settings.h"

namespace Brindlo {

namespace {
constexpr int kLoadFailedHandler = 0;
}

std::shared_ptr<Banner> Banner::Create() {
  std::shared_ptr<Banner> unit(new Banner());
  unit->Start();
  return unit;
}

void Banner::Start() {
  SolvanyLogger::Info("Createing Banner Ad");
  Subscribe<&Banner::OnAdLoadFailed, Banner>(MediationService::BannerCallbacks.OnAdLoadFailedEvent,
                                             kLoadFailedHandler);
  const AdSettings* settings = SolvanySettings::AdSettings();
  // The key is looked up only through non-null settings, which is why LoadAPSBanner reads them
  // without a check of its own.
  if (settings && settings->HasAPSKey(AdType::Banner))
    LoadAPSBanner();
  else
    CreateMaxBannerAd();
}

std::string Banner::_adUnitID() const {
  const AdSettings* settings = SolvanySettings::AdSettings();
  return settings ? settings->AOS_BN_AdUnitID : std::string();
}

void Banner::LoadAPSBanner() {
  SolvanyLogger::Info("Loading APS Banner");
  auto request = PrebidRequest::Banner(320, 50, SolvanySettings::AdSettings()->AOS_APS_BN_SlotID);
  auto self = Self<Banner>();
  // Both answers go on to CreateMaxBannerAd, so a failed pre-bid changes only which parameter is
  // attached. The parameter is set first so that it is in place when the banner is created.
  request->SetListeners(
      [self](const PrebidResponse& response) {
        MediationService::Get().SetBannerLocalExtraParameter(
            self->_adUnitID(), "amazon_ad_response", response.GetNativeObject());
        self->CreateMaxBannerAd();
      },
      [self](const PrebidError& error) {
        MediationService::Get().SetBannerLocalExtraParameter(self->_adUnitID(), "amazon_ad_error",
                                                             error.GetNativeError());
        self->CreateMaxBannerAd();
      });
  request->LoadAd();
}

void Banner::CreateMaxBannerAd() {
  // Tested on every creation: once the ad type is inactive, a late pre-bid answer or a failed load
  // creates nothing.
  if (!AdsManager::IsAdTypeActive(AdType::Banner)) return;
  const AdSettings* settings = SolvanySettings::AdSettings();
  if (!settings) return;
  MediationService::Get().CreateBanner(_adUnitID(),
                                       static_cast<BannerPosition>(settings->bannerPosition));
  if (settings->showBannerOnLoad.load()) Show();
}

bool Banner::IsReady() {
  return true;
}

bool Banner::Show() {
  SolvanyLogger::Info("Show Banner");
  MediationService::Get().ShowBanner(_adUnitID());
  _isBannerDisplayed.store(true);
  return true;
}

void Banner::Hide() {
  SolvanyLogger::Info("Hide Banner");
  MediationService::Get().HideBanner(_adUnitID());
  _isBannerDisplayed.store(false);
}

void Banner::OnAdLoadFailed(const std::string&, const MediationErrorInfo& errorInfo) {
  SolvanyLogger::Info(
      "Banner ad failed to load with error code: " + std::string(ErrorCodeName(errorInfo.code)) +
      ", and message: " + errorInfo.message);
  CreateMaxBannerAd();
}

void Banner::Dispose() {
  // Unsubscribing comes first so that a later load failure does not re-create the banner destroyed
  // below.
  Unsubscribe(MediationService::BannerCallbacks.OnAdLoadFailedEvent, kLoadFailedHandler);
  SolvanyLogger::Info("Disposing Banner Ad");
  Hide();
  MediationService::Get().DestroyBanner(_adUnitID());
}

}  // namespace Brindlo
