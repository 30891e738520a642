/*
 * Sends stage events, free-form events and paid ad impressions to the analytics service. Start-up
 * runs from AfterSceneLoad through Initialize and the dependency check to OnFirebaseInitialized,
 * which replays what was held. Stage and custom events wait in _onInitialized as closures over the
 * Send functions, which are called directly once that list is closed. Revenue reports go by
 * _isInitialized instead and are not held.
 */
#include "sdk/events/event_tracker.h"

#include <vector>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "platform/analytics/analytics.h"
#include "platform/attribution/attribution_sdk.h"
#include "platform/mediation/mediation_service.h"
#include "sdk/core/solvany_logger.h"
#include "sdk/core/solvany_state.h"
#include "sdk/events/stage_value.h"

namespace Brindlo {

// The bool exists for its initializer, which registers AfterSceneLoad with the engine without any
// explicit call.
const bool EventTracker::registered_ = EventTracker::RegisterStartUp();

bool EventTracker::RegisterStartUp() {
  Engine::RunAfterFirstSceneLoad(&EventTracker::AfterSceneLoad);
  return true;
}

// Start-up

void EventTracker::AfterSceneLoad() {
  _isInitialized = false;
  Initialize();
}

void EventTracker::Initialize() {
  if (_isInitialized) {
    SolvanyLogger::Warn("Firebase already initialized");
    return;
  }
  if (!SolvanyState::isInitialized) {
    // Initialize queues itself and starts again from the top when the action runs. The bootstrap
    // must have set its flag by then, or this branch would only queue it once more.
    SolvanyState::onSolvanyInitialized += &EventTracker::Initialize;
    return;
  }
  // Made once and reused, like the rest of the tracker's static state.
  static const DependencyCheck::Continuation continuation = [](const DependencyCheck& check) {
    // A check that ended in error has no status: Result throws, which ends
    // this continuation without a line of the tracker's own.
    DependencyStatus status = check.Result();
    // Any other status leaves the list open and the flag false: stage and custom events stay held
    // and revenue reports are dropped.
    if (status == DependencyStatus::Available) {
      _app = AnalyticsApp::DefaultInstance();
      OnFirebaseInitialized();
    } else {
      SolvanyLogger::Error(fmt::format("Could not resolve all Firebase dependencies: {0}",
                                       DependencyStatusName(status)));
    }
  };
  AnalyticsApp::CheckAndFixDependenciesAsync().ContinueWith(continuation);
}

void EventTracker::OnFirebaseInitialized() {
  MediationService::InterstitialCallbacks.OnAdRevenuePaidEvent += &TrackInterstitialAdRevenue;
  MediationService::RewardedCallbacks.OnAdRevenuePaidEvent += &TrackRewardedAdRevenue;
  MediationService::BannerCallbacks.OnAdRevenuePaidEvent += &TrackBannerAdRevenue;
  Analytics::LogEvent(Analytics::EventAppOpen);
  _isInitialized = true;
  // The flag is already true while the replay runs, but the list is still open. An event made on
  // the main thread in that interval joins the list behind the older ones instead of overtaking
  // them.
  _onInitialized.ReplayAndClose();
}

bool EventTracker::Defer(DeferredCalls::Call call) {
  // IsClosed is only a shortcut; the list may close between the two tests, so the answer of the
  // list's own Defer decides. That call may already have consumed the closure, which is why
  // callers send from their own arguments after false.
  return !_onInitialized.IsClosed() && _onInitialized.Defer(std::move(call));
}

// Stage events

void EventTracker::TryStage(int stageNum, const std::string& stageName) {
  if (Defer([stageNum, stageName] { SendTry(stageNum, stageName); })) return;
  SendTry(stageNum, stageName);
}

void EventTracker::ClearStage(int stageNum, const std::string& stageName) {
  SendMilestone(stageNum);
  // The replay repeats the whole call, milestone included.
  if (Defer([stageNum, stageName] {
        SendMilestone(stageNum);
        SendClear(stageNum, stageName);
      }))
    return;
  SendClear(stageNum, stageName);
}

void EventTracker::SendTry(int stageNum, const std::string& stageName) {
  // The stage name is both the parameter's name and part of its value: "Stage" with 7 sends
  // "Stage" = "Stage 007".
  Analytics::LogEvent("Try", {{stageName, FormatStageValue(stageName, stageNum)}});
}

void EventTracker::SendClear(int stageNum, const std::string& stageName) {
  Analytics::LogEvent("Clear", {{stageName, FormatStageValue(stageName, stageNum)}});
}

void EventTracker::SendMilestone(int stageNum) {
  if (stageNum == 10 || stageNum == 20 || stageNum == 30) {
    AttributionSdk::Event(fmt::format("Stage_{0}", stageNum));
  }
}

// Free-form events

void EventTracker::LogCustomEvent(const std::string& eventName,
                                  std::shared_ptr<const Parameters> parameters) {
  // The closure copies the name and shares ownership of the map, so both outlive the caller until
  // the replay.
  if (Defer([eventName, parameters] { SendCustomEvent(eventName, parameters.get()); })) return;
  SendCustomEvent(eventName, parameters.get());
}

void EventTracker::SendCustomEvent(const std::string& eventName, const Parameters* parameters) {
  if (parameters == nullptr) {
    Analytics::LogEvent(eventName);
    return;
  }
  std::vector<AnalyticsParameter> list;
  list.reserve(parameters->size());
  for (const auto& [key, value] : *parameters) list.emplace_back(key, value);
  Analytics::LogEvent(eventName, std::move(list));
}

// Revenue

void EventTracker::TrackInterstitialAdRevenue(const std::string&, const MediationAdInfo& adInfo) {
  SendAdImpression(adInfo, "Interstitial", "IS");
}

void EventTracker::TrackRewardedAdRevenue(const std::string&, const MediationAdInfo& adInfo) {
  SendAdImpression(adInfo, "Rewarded Video", "RV");
}

void EventTracker::TrackBannerAdRevenue(const std::string&, const MediationAdInfo& adInfo) {
  // A null placement leaves "ad_placement" out of the event altogether.
  SendAdImpression(adInfo, "Banner", nullptr);
}

void EventTracker::SendAdImpression(const MediationAdInfo& adInfo, const char* format,
                                    const char* placement) {
  if (!_isInitialized) return;  // never held: lost for analytics
  std::vector<AnalyticsParameter> parameters{
      {"ad_platform", "MAX"}, {"ad_source", adInfo.networkName}, {"ad_format", format}};
  if (placement != nullptr) parameters.emplace_back("ad_placement", placement);
  parameters.emplace_back("currency", "USD");
  parameters.emplace_back("value", adInfo.revenue);
  Analytics::LogEvent("ad_impression", std::move(parameters));
}

}  // namespace Brindlo
