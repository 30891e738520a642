#pragma once
// What the mediation service has on screen, for the window front end to draw:
// the fullscreen ad with its countdown and close button, the shown banners
// and the debugger screen with the units' states.
//
// Threads: any thread may call; each query is one copy under the
// simulation's lock.

#include <optional>
#include <string>
#include <vector>

#include "platform/mediation/banner_position.h"
#include "platform/mediation/mediation_ad_format.h"
#include "platform/mediation/mediation_settings.h"
#include "platform/mediation/mediation_unit_state.h"

class MediationSimulation;

/// The fullscreen ad on screen now.
struct FullscreenAdView {
  MediationAdFormat format;
  std::string adUnitId;
  std::string networkName;
  /// Seconds until the ad ends (0 once it has run to its end).
  double secondsLeft = 0;
  /// Seconds until the viewer may close it (0 from then on).
  double secondsUntilClosable = 0;
  /// Its whole run on screen, in seconds.
  double length = 0;
};

/// A banner that is created and shown.
struct BannerView {
  std::string adUnitId;
  BannerPosition position;
  /// An ad has loaded into the strip (it is drawn empty until then).
  bool loaded = false;
  std::string networkName;
};

/// One ad unit as the debugger screen lists it.
struct DebuggerUnitView {
  MediationAdFormat format;
  std::string adUnitId;
  MediationUnitState state = MediationUnitState::Idle;
  /// The network of the ad it holds (empty when none is loaded).
  std::string networkName;
};

/// What the open debugger screen shows.
struct DebuggerView {
  bool initialized = false;
  MediationConsent consent;
  std::vector<DebuggerUnitView> units;
  /// Paid impressions by format (interstitial, rewarded, banner).
  int paid[3] = {0, 0, 0};
};

class MediationScreen {
 public:
  explicit MediationScreen(MediationSimulation& simulation) : simulation_(simulation) {}

  std::optional<FullscreenAdView> ShowingFullscreenAd() const;
  /// Whether a fullscreen ad is on screen (without copying its view).
  bool IsShowingFullscreenAd() const;
  /// Banners that are created and shown.
  std::vector<BannerView> Banners() const;
  /// Whether the unit's banner exists (created and not destroyed).
  bool BannerExists(const std::string& adUnitId) const;
  /// Whether the debugger screen is open.
  bool IsDebuggerShown() const;
  /// The debugger screen's contents while it is open.
  std::optional<DebuggerView> Debugger() const;
  /// The debugger screen's close button.
  void CloseDebugger();
  /// The close button: closes the fullscreen ad now; a rewarded ad pays its
  /// reward only when it has run to its end.
  void CloseFullscreenAd();

 private:
  MediationSimulation& simulation_;
};
