#pragma once
// The interstitial unit: keeps one interstitial of AOS_IS_AdUnitID loaded and
// shows it only when interstitialInterval seconds have passed since the last
// one closed (from app start for the first).
//
// Threads: Create, IsReady, Show, GetTimeUntilNextInterstitial and Dispose run
// on the main thread (OnBeforeShow runs there); the mediation callbacks, and
// with them OnAfterShow and the loads they request, run on the mediation
// service's callback thread.

#include <atomic>
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "platform/mediation/mediation_ad_info.h"
#include "platform/mediation/mediation_error_info.h"
#include "platform/mediation/mediation_reward.h"
#include "sdk/ads/fullscreen_ad_type.h"

namespace Brindlo {

class Interstitial final : public FullscreenAdType {
 public:
  /// Just before an interstitial is shown (main thread).
  static inline StaticEvent OnBeforeShow;
  /// After an interstitial has closed or failed to show (callback thread).
  static inline StaticEvent OnAfterShow;

  /// Creates the unit: subscribes its handlers and starts loading.
  static std::shared_ptr<Interstitial> Create();

  bool IsReady() override;
  bool Show() override;
  void Dispose() override;
  /// Seconds until the interval has passed; negative once it has.
  float GetTimeUntilNextInterstitial() const;

 private:
  Interstitial() = default;
  void Start();
  void RequestLoad() override;
  void LoadAPS();
  float _interval() const;
  std::string _adUnitID() const;

  void OnAdLoadedEvent(const std::string& adUnitId, const MediationAdInfo& adInfo);
  void OnAdLoadFailedEvent(const std::string& adUnitId, const MediationErrorInfo& errorInfo);
  void OnAdDisplayFailedEvent(const std::string& adUnitId, const MediationErrorInfo& errorInfo,
                              const MediationAdInfo& adInfo);
  void OnAdHiddenEvent(const std::string& adUnitId, const MediationAdInfo& adInfo);
  void ResetTimer(const std::string& adUnitId, const MediationAdInfo& adInfo);
  void ResetTimerForRewarded(const std::string& adUnitId, const MediationReward& reward,
                             const MediationAdInfo& adInfo);

  /// ServiceClock seconds when the last interstitial closed. Written on the
  /// callback thread, read on the main thread.
  std::atomic<float> _lastInterstitialTimestamp{0};
};

}  // namespace Brindlo
