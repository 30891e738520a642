#pragma once
// The rewarded unit: keeps one rewarded ad of AOS_RV_AdUnitID loaded and
// hands the reward to the caller's action, at most once per stored action.
//
// Threads: Create, SetReward, IsReady, Show and Dispose run on the main
// thread (OnBeforeShow runs there); the mediation callbacks, and with them
// OnAfterShow, the reward action and the loads they request, run on the
// mediation service's callback thread.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/atomic_shared_ptr.h"
#include "engine/core/event.h"
#include "platform/mediation/mediation_ad_info.h"
#include "platform/mediation/mediation_error_info.h"
#include "platform/mediation/mediation_reward.h"
#include "sdk/ads/fullscreen_ad_type.h"

namespace Brindlo {

class Rewarded final : public FullscreenAdType {
 public:
  /// Just before a rewarded ad is shown (main thread).
  static inline StaticEvent OnBeforeShow;
  /// After a rewarded ad has closed or failed to show (callback thread).
  static inline StaticEvent OnAfterShow;

  /// Creates the unit: subscribes its handlers and starts loading.
  static std::shared_ptr<Rewarded> Create();

  /// Stores the action that the next reward runs (replacing an earlier one).
  void SetReward(std::function<void()> reward);
  /// True while a reward action is stored.
  bool HasReward() const { return _onRewarded.load() != nullptr; }
  bool IsReady() override;
  bool Show() override;
  void Dispose() override;

 private:
  Rewarded() = default;
  void Start();
  void RequestLoad() override;
  void LoadAPS();
  std::string _adUnitID() const;

  void OnAdLoadedEvent(const std::string& adUnitId, const MediationAdInfo& adInfo);
  void OnAdLoadFailedEvent(const std::string& adUnitId, const MediationErrorInfo& errorInfo);
  void OnAdDisplayFailedEvent(const std::string& adUnitId, const MediationErrorInfo& errorInfo,
                              const MediationAdInfo& adInfo);
  void OnAdDisplayedEvent(const std::string& adUnitId, const MediationAdInfo& adInfo);
  void OnAdHiddenEvent(const std::string& adUnitId, const MediationAdInfo& adInfo);
  void OnAdReceivedRewardEvent(const std::string& adUnitId, const MediationReward& reward,
                               const MediationAdInfo& adInfo);

  /// Set on the main thread, taken on the callback thread: swapped atomically
  /// so that a reward runs the action exactly once.
  AtomicSharedPtr<const std::function<void()>> _onRewarded;
};

}  // namespace Brindlo
