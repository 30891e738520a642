#pragma once
// The SDK's analytics facade: stage attempts and clears, free-form events and
// the "ad_impression" of every paid ad, sent to the analytics service; the
// attribution milestones of stages 10, 20 and 30.
//
// Start-up: once per process, after the first scene has loaded, the tracker
// waits for the SDK bootstrap to finish, then starts the analytics service's
// dependency check. The check completes on the analytics service's thread,
// and so does the rest of start-up: the revenue handlers are subscribed, the
// app-open event is logged and the calls held until then are replayed there,
// in the order they were made.
//
// Threads: TryStage, ClearStage and LogCustomEvent are called on the main
// thread. Until the tracker is ready they are held (see DeferredCalls for the
// guard that sends each exactly once while start-up completes on the other
// thread). Revenue reports arrive on the mediation service's thread and are
// dropped while the tracker is not ready.

#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "platform/analytics/analytics_app.h"
#include "platform/mediation/mediation_ad_info.h"
#include "sdk/events/deferred_calls.h"

namespace Brindlo {

class EventTracker {
 public:
  /// Parameters of a free-form event: name to value.
  using Parameters = std::map<std::string, std::string>;

  /// The player flung the fish at stage stageNum: event "Try".
  static void TryStage(int stageNum, const std::string& stageName);
  /// Stage stageNum was cleared: attribution milestone "Stage_N" for 10, 20
  /// and 30 (at once, also before the tracker is ready), then event "Clear".
  static void ClearStage(int stageNum, const std::string& stageName);
  /// Event eventName with one text parameter per entry of parameters, or
  /// with none when parameters is null. The map is shared, not copied: a call
  /// made before the tracker is ready reads it when it is replayed, on the
  /// analytics thread, so the caller must not change it once start-up may be
  /// completing.
  static void LogCustomEvent(const std::string& eventName,
                             std::shared_ptr<const Parameters> parameters);

  /// True once start-up has completed (any thread).
  static bool IsReady() { return _isInitialized.load(); }

 private:
  // The fixtures' reset entry (sdk/bootstrap/sdk_state_reset.h).
  friend void ResetSdkState();
  static void TrackInterstitialAdRevenue(const std::string& adUnitID,
                                         const MediationAdInfo& adInfo);
  static void TrackRewardedAdRevenue(const std::string& adUnitID, const MediationAdInfo& adInfo);
  static void TrackBannerAdRevenue(const std::string& adUnitID, const MediationAdInfo& adInfo);

  static void AfterSceneLoad();
  static void Initialize();
  static void OnFirebaseInitialized();

  /// Holds call when not ready and returns true; false when the caller sends.
  static bool Defer(DeferredCalls::Call call);
  static void SendTry(int stageNum, const std::string& stageName);
  static void SendClear(int stageNum, const std::string& stageName);
  static void SendMilestone(int stageNum);
  static void SendCustomEvent(const std::string& eventName, const Parameters* parameters);
  static void SendAdImpression(const MediationAdInfo& adInfo, const char* format,
                               const char* placement);

  static bool RegisterStartUp();

  static inline AnalyticsApp* _app = nullptr;
  static inline std::atomic<bool> _isInitialized{false};
  static inline DeferredCalls _onInitialized;
  static const bool registered_;
};

}  // namespace Brindlo
