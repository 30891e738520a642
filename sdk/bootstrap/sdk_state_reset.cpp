/*
 * Returns the SDK's static state to its start values, class by class. The ad units go first, while
 * the objects they work with are still in place; then come the handlers on the mediation events,
 * the consent values, and the cached settings and keys. The start-up calls are registered last, so
 * a new first scene begins the sequence from cleared state.
 */
#include "sdk/bootstrap/sdk_state_reset.h"

#include "engine/core/engine.h"
#include "platform/mediation/mediation_service.h"
#include "sdk/ads/ads_manager.h"
#include "sdk/ads/interstitial.h"
#include "sdk/ads/rewarded.h"
#include "sdk/bootstrap/solvany.h"
#include "sdk/core/keys.h"
#include "sdk/core/main_thread_dispatcher.h"
#include "sdk/core/solvany_settings.h"
#include "sdk/core/solvany_state.h"
#include "sdk/events/event_tracker.h"
#include "sdk/events/singular_ad_data_sender.h"
#include "sdk/privacy/privacy.h"

namespace Brindlo {

void ResetSdkState() {
  // Disposing the units takes their handlers off the mediation callbacks.
  AdsManager::DisableAdType(AdType::All);
  AdsManager::_interstitial.reset();
  AdsManager::_rewarded.reset();
  AdsManager::_banner.reset();
  // Disposed explicitly before the pointer is dropped; either unit may never have been created,
  // hence the null checks.
  if (AdsManager::_playOn) AdsManager::_playOn->Dispose();
  AdsManager::_playOn.reset();
  if (AdsManager::_adverty) AdsManager::_adverty->Dispose();
  AdsManager::_adverty.reset();
  AdsManager::_isInitializeRequested = false;
  // Set after DisableAdType, so whatever that call left in the mask is overwritten.
  AdsManager::_activeAdTypes = static_cast<std::uint8_t>(AdType::All);
  AdsManager::OnInitialized.Clear();
  AdsManager::OnRewardedAdLoaded.Clear();
  AdsManager::US_PRIVACY_STRING.clear();
  AdsManager::HAS_USER_CONSENT = false;
  Interstitial::OnBeforeShow.Clear();
  Interstitial::OnAfterShow.Clear();
  Rewarded::OnBeforeShow.Clear();
  Rewarded::OnAfterShow.Clear();

  // These events belong to the mediation service, so the SDK takes off its own handlers by name,
  // whereas its own events above are cleared whole.
  auto& interstitial = MediationService::InterstitialCallbacks.OnAdRevenuePaidEvent;
  auto& rewarded = MediationService::RewardedCallbacks.OnAdRevenuePaidEvent;
  auto& banner = MediationService::BannerCallbacks.OnAdRevenuePaidEvent;
  interstitial -= &EventTracker::TrackInterstitialAdRevenue;
  rewarded -= &EventTracker::TrackRewardedAdRevenue;
  banner -= &EventTracker::TrackBannerAdRevenue;
  for (auto* event : {&interstitial, &rewarded, &banner})
    *event -= &SingularAdDataSender::SendAdData;
  MediationService::OnSdkInitializedEvent -= &Solvany::OnMaxSdkInitialized;
  EventTracker::_app = nullptr;
  EventTracker::_isInitialized = false;
  EventTracker::_onInitialized.Reopen();
  SingularAdDataSender::IS_COUNT = 0;
  SingularAdDataSender::RV_COUNT = 0;

  Privacy::CCPA_STRING.clear();
  // Consent starts as true even though the status is NotDetermined; PrepareSettings later replaces
  // it with the user's answer.
  Privacy::HAS_ATT_CONSENT = true;
  Privacy::_attAuthorizationStatus = AttAuthorizationStatus::NotDetermined;
  Privacy::_onAppTrackingAllow = nullptr;
  // Read again from the resources at the next use.
  delete SolvanySettings::_instance.exchange(nullptr);
  // The dispatcher belonged to an engine that may be gone.
  MainThreadDispatcher::_instance = nullptr;
  // Solvany's members of the same names are references to these two, so resetting them here resets
  // both views.
  SolvanyState::isInitialized = false;
  SolvanyState::onSolvanyInitialized.Clear();
  Keys::Forget();
  // The start-up calls, in the order a fresh process registers them.
  Engine::ForgetFirstSceneLoad();
  Engine::RunAfterFirstSceneLoad(&Solvany::AfterSceneLoad);
  Engine::RunAfterFirstSceneLoad(&EventTracker::AfterSceneLoad);
}

}  // namespace Brindlo
