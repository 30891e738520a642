#pragma once
// The ads behind the mediation service: per ad unit, the loads with their
// latency and fill, the fullscreen ad on screen with its countdown, the
// banners with their refreshes and payments, and initialisation.
//
// Threads: every operation may be called from any thread; all state is under
// one lock. Callbacks are raised on the simulation's callback thread, outside
// the lock. MediationService is its vendor API, MediationScreen what the
// window draws, MediationTestControls what tests steer it with.

#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/mediation/banner_position.h"
#include "platform/mediation/mediation_ad_format.h"
#include "platform/mediation/mediation_ad_info.h"
#include "platform/mediation/mediation_error_info.h"
#include "platform/mediation/mediation_profile.h"
#include "platform/mediation/mediation_settings.h"
#include "platform/mediation/mediation_unit_state.h"
#include "platform/services/service_thread.h"

/// One load request, as the service received it.
struct MediationLoadRequest {
  MediationAdFormat format;
  std::string adUnitId;
  /// ServiceClock time of the request.
  double time = 0;
  std::thread::id thread;
};

class MediationSimulation {
 public:
  /// Seconds an interstitial plays before it may be skipped (the skip offset
  /// the SDK gives the networks at start-up).
  static constexpr double kInterstitialSkipSeconds = 5;
  /// What a test forced the unit's next load to do.
  struct ForcedLoad {
    bool fill;
    MediationErrorCode code;
  };
  /// One ad unit of one format.
  struct Unit {
    using State = MediationUnitState;
    MediationAdFormat format = MediationAdFormat::Interstitial;
    State state = State::Idle;
    MediationAdInfo ad;
    std::uint64_t generation = 0;
    std::deque<ForcedLoad> forced;
    bool failNextShow = false;
    std::map<std::string, std::any> extras;
    // banners only
    bool created = false;
    bool shown = false;
    bool paid = false;  // the loaded banner ad has paid for this showing
    BannerPosition position = BannerPosition::BottomCenter;
  };
  /// The fullscreen ad on screen.
  struct Showing {
    std::uint64_t id = 0;
    MediationAdFormat format;
    std::string adUnitId;
    MediationAdInfo ad;
    /// ServiceClock time at which it has run to its end.
    double ends = 0;
    /// ServiceClock time from which the viewer may close it: an interstitial
    /// after kInterstitialSkipSeconds on screen, a rewarded ad at its end.
    double closable = 0;
    /// Its run on screen, in seconds.
    double length = 0;
  };
  /// Everything under the lock.
  struct Ads {
    std::map<std::string, Unit> units;  // by Key(format, adUnitId)
    std::optional<Showing> showing;
    std::vector<MediationLoadRequest> loads;
    int paid[3] = {0, 0, 0};  // by format
    bool initializing = false;
    bool initialized = false;
    MediationConsent consentAtInit;
    bool debuggerShown = false;

    Unit& UnitOf(MediationAdFormat format, const std::string& adUnitId);
    const Unit* FindUnit(MediationAdFormat format, const std::string& adUnitId) const;
    Unit* FindUnit(MediationAdFormat format, const std::string& adUnitId);
  };

  MediationSimulation(MediationProfile profile, ServiceThreadMode mode);
  ~MediationSimulation();
  /// Starts afresh with a new profile (reseeded) on a new callback thread:
  /// the tasks still pending, the units, the shows and the records are dropped.
  void Reconfigure(MediationProfile profile, ServiceThreadMode mode);

  /// The unit's key in Ads::units.
  static std::string Key(MediationAdFormat format, const std::string& adUnitId);

  /// Runs f(Ads&, ServiceThread&) under the lock and returns its result.
  template <class F>
  decltype(auto) WithAds(F&& f) {
    std::lock_guard lock(mutex_);
    return f(ads_, *thread_);
  }
  template <class F>
  decltype(auto) WithAds(F&& f) const {
    std::lock_guard lock(mutex_);
    return f(static_cast<const Ads&>(ads_), static_cast<const ServiceThread&>(*thread_));
  }

  /// Starts initialisation with the settings as they are now; the ready
  /// event follows after the profile's delay. A second call is ignored.
  void Initialize(const MediationSettings& settings);

  void LoadFullscreen(MediationAdFormat format, const std::string& adUnitId);
  bool IsReady(MediationAdFormat format, const std::string& adUnitId) const;
  void ShowFullscreen(MediationAdFormat format, const std::string& adUnitId,
                      const std::string& placement);
  /// Closes the fullscreen ad now (a rewarded ad run to its end still pays).
  void CloseFullscreen();

  void CreateBanner(const std::string& adUnitId, BannerPosition position);
  void ShowBanner(const std::string& adUnitId);
  void HideBanner(const std::string& adUnitId);
  void DestroyBanner(const std::string& adUnitId);

  void SetLocalExtraParameter(MediationAdFormat format, const std::string& adUnitId,
                              const std::string& key, std::any value);

  /// Raises the reward callback for the unit's last ad, as a task of the thread.
  void RaiseReward(const std::string& adUnitId);

 private:
  struct LoadOutcome {
    double latency;
    bool fill;
    MediationErrorCode code;
    MediationAdInfo ad;
  };

  const MediationFormatProfile& FormatProfile(MediationAdFormat format) const;
  LoadOutcome DrawLoad(Unit& unit, const std::string& adUnitId);  // under mutex_
  void FinishFullscreenLoad(MediationAdFormat format, std::string adUnitId,
                            std::uint64_t generation, LoadOutcome outcome);
  void DisplayFullscreen(std::uint64_t showId);
  void FinishFullscreen(std::uint64_t showId, bool closedEarly);
  void StartBannerLoad(const std::string& adUnitId, Unit& unit);  // under mutex_
  void FinishBannerLoad(std::string adUnitId, std::uint64_t generation, LoadOutcome outcome);
  void PayBanner(std::string adUnitId, std::uint64_t generation);
  void PostDisplayFailed(MediationAdFormat format, const std::string& adUnitId,
                         MediationErrorCode code, std::string message,
                         MediationAdInfo ad);  // under mutex_

  mutable std::mutex mutex_;
  MediationProfile profile_;
  std::mt19937_64 rng_;
  std::unique_ptr<ServiceThread> thread_;
  Ads ads_;
  std::uint64_t nextShowId_ = 1;
  std::uint64_t nextCreative_ = 1;
};
