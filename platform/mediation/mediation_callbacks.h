#pragma once
// The mediation service's callbacks, one set per ad format. Each is a static
// event list (engine/core/event.h): handlers may be added and removed from any
// thread. Every callback is raised on the mediation service's own callback
// thread, never on the main thread; a handler that throws is caught and logged
// and the service goes on. Callbacks are global for their format: the ad unit
// ID says which unit they are about.

#include <string>

#include "engine/core/event.h"
#include "platform/mediation/mediation_ad_info.h"
#include "platform/mediation/mediation_error_info.h"
#include "platform/mediation/mediation_reward.h"

using MediationAdEvent = Event<const std::string&, const MediationAdInfo&>;
using MediationLoadFailedEvent = Event<const std::string&, const MediationErrorInfo&>;
using MediationDisplayFailedEvent =
    Event<const std::string&, const MediationErrorInfo&, const MediationAdInfo&>;
using MediationRewardEvent =
    Event<const std::string&, const MediationReward&, const MediationAdInfo&>;

/// Interstitial callbacks.
struct MediationInterstitialCallbacks {
  MediationAdEvent OnAdLoadedEvent;
  MediationLoadFailedEvent OnAdLoadFailedEvent;
  MediationAdEvent OnAdDisplayedEvent;
  MediationDisplayFailedEvent OnAdDisplayFailedEvent;
  /// The ad was closed.
  MediationAdEvent OnAdHiddenEvent;
  MediationAdEvent OnAdClickedEvent;
  /// Once per paid impression, right after displayed.
  MediationAdEvent OnAdRevenuePaidEvent;
};

/// Rewarded-ad callbacks.
struct MediationRewardedCallbacks {
  MediationAdEvent OnAdLoadedEvent;
  MediationLoadFailedEvent OnAdLoadFailedEvent;
  MediationAdEvent OnAdDisplayedEvent;
  MediationDisplayFailedEvent OnAdDisplayFailedEvent;
  MediationAdEvent OnAdHiddenEvent;
  MediationAdEvent OnAdClickedEvent;
  MediationAdEvent OnAdRevenuePaidEvent;
  /// The ad was watched to the end; raised just before hidden.
  MediationRewardEvent OnAdReceivedRewardEvent;
};

/// Banner callbacks.
struct MediationBannerCallbacks {
  MediationAdEvent OnAdLoadedEvent;
  MediationLoadFailedEvent OnAdLoadFailedEvent;
  MediationAdEvent OnAdClickedEvent;
  /// Once per paid impression: when a loaded banner is first shown, and at
  /// each refresh while it is shown.
  MediationAdEvent OnAdRevenuePaidEvent;
};
