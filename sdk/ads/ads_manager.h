#pragma once
// The static facade through which the game and the SDK use ads. It owns at
// most one unit of each kind, creates them once the mediation service is
// ready, one after another in the configured order with a pause between
// them, forwards the facade's calls to them, and reports misuse as lines
// through SolvanyLogger instead of failing.
//
// Threads: every operation runs on the main thread, except that the events
// may be changed from any thread and InternalLoadedCallback (with
// OnRewardedAdLoaded) runs on the mediation service's callback thread.
// IsAdTypeActive may be called from any thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "platform/mediation/mediation_ad_info.h"
#include "sdk/ads/ad_type.h"
#include "sdk/ads/adverty_unit.h"
#include "sdk/ads/banner.h"
#include "sdk/ads/interstitial.h"
#include "sdk/ads/play_on_unit.h"
#include "sdk/ads/rewarded.h"

namespace Brindlo {

class AdsManager {
 public:
  /// Run once at the end of each start-up run (main thread), then emptied.
  static inline StaticEvent OnInitialized;
  /// Run every time the mediation service reports a loaded rewarded ad, on its callback thread.
  static inline StaticEvent OnRewardedAdLoaded;
  /// Forwarded to the units' static events, so they can be used before the units exist.
  static StaticEvent& OnBeforeInterstitial() { return Interstitial::OnBeforeShow; }
  static StaticEvent& OnAfterInterstitial() { return Interstitial::OnAfterShow; }
  static StaticEvent& OnBeforeRewarded() { return Rewarded::OnBeforeShow; }
  static StaticEvent& OnAfterRewarded() { return Rewarded::OnAfterShow; }

  /// Public values that nothing in the system sets or reads.
  static inline std::string US_PRIVACY_STRING;
  static inline bool HAS_USER_CONSENT = false;

  // ---- public operations -------------------------------------------------
  /// Starts the manager with the ad types that may be created; works once per process.
  static void Initialize(AdType activeAdTypes);
  static bool IsInterstitialReady();
  /// Seconds until the interstitial interval has passed; negative once it has.
  static float GetTimeUntilNextInterstitial();
  static bool ShowInterstitial();
  static bool IsRewardedReady();
  /// Shows a rewarded ad; rewardCallback runs (on the callback thread) when the reward is paid.
  static bool ShowRewarded(std::function<void()> rewardCallback);
  static bool IsBannerDisplayed();
  static bool IsBannerReady();
  static void ShowBanner();
  static void HideBanner();
  static bool ShowPlayOn();
  static void HidePlayOn();
  static bool IsPlayOnReady();
  /// Places the audio-ad logo in a UI rectangle of its canvas; false when
  /// there is no audio-ad unit (nothing is logged then).
  static bool LinkLogoToRect(AudioLogoPosition position, Handle<UIRect> rectTransform,
                             Handle<Canvas> canvas);
  /// Creates the billboard-ad unit when it was not created at start-up.
  static bool InitializeAdverty(Handle<GameObject> mainCamera);
  static void ChangeAdvertyCamera(Handle<GameObject> mainCamera);
  /// Disposes the units of the flags: banner, then rewarded, then interstitial.
  static void DisableAdType(AdType adType);
  static void DisableBanner();
  static void DisableInterstitial();
  static void DisableRewarded();

  // ---- SDK-internal ----------------------------------------------------------
  /// Called by the bootstrap once the mediation service is ready.
  static void PrepareManager();
  /// True when every flag of adType is active (an empty set gives true). Any thread.
  static bool IsAdTypeActive(AdType adType);
  /// Starts one start-up run (a routine on the dispatcher's object).
  static void InitializeAdTypes();
  static bool CreateBanner();
  static bool CreateInterstitial();
  static bool CreateRewarded();
  static bool CreatePlayOn();
  static void CreateAdverty(Handle<GameObject> mainCamera);
  /// Handler of the mediation service's rewarded ad-loaded callback.
  static void InternalLoadedCallback(const std::string& adUnitId, const MediationAdInfo& adInfo);

  /// How the audio-ad and billboard-ad units are made: PlayOn and Adverty
  /// unless another factory is set (tests set their own).
  static void SetPlayOnFactory(std::function<std::shared_ptr<PlayOnUnit>()> factory);
  static void SetAdvertyFactory(
      std::function<std::shared_ptr<AdvertyUnit>(Handle<GameObject> mainCamera)> factory);

  /// The types that may be created and loaded (for the debug window and tests).
  static AdType ActiveAdTypes() { return static_cast<AdType>(_activeAdTypes.load()); }

 private:
  // The fixtures' reset entry (sdk/bootstrap/sdk_state_reset.h).
  friend void ResetSdkState();
  static Routine InitializeRoutine();

  static inline bool _isInitializeRequested = false;
  // Read by the units on the vendors' threads.
  static inline std::atomic<std::uint8_t> _activeAdTypes{static_cast<std::uint8_t>(AdType::All)};
  static inline std::shared_ptr<Interstitial> _interstitial;
  static inline std::shared_ptr<Rewarded> _rewarded;
  static inline std::shared_ptr<Banner> _banner;
  static inline std::shared_ptr<PlayOnUnit> _playOn;
  static inline std::shared_ptr<AdvertyUnit> _adverty;
  static std::function<std::shared_ptr<PlayOnUnit>()> _playOnFactory;
  static std::function<std::shared_ptr<AdvertyUnit>(Handle<GameObject>)> _advertyFactory;
};

}  // namespace Brindlo
