#pragma once
// The ad-mediation service: a stand-in for the vendor SDK that serves
// interstitial, rewarded and banner ads by ad unit ID.
//
// It behaves like the real service where a caller can tell: initialisation is
// asynchronous and ends in OnSdkInitializedEvent; loads take a latency and
// fill at a rate from the vendor profile; a shown fullscreen ad is displayed,
// pays its revenue, runs for a countdown and closes (by itself, or through
// the close button); banners load, pay and refresh while shown. Revenue per
// impression and network names come from the profile.
//
// Threads: every operation may be called from any thread. Every callback
// (the static events below) is raised on the service's own callback thread,
// a ServiceThread named "mediation": in Stepped mode it runs only while
// ServiceClock::Advance drives it (tests, headless runs), in FreeRunning mode
// it runs by itself as the clock passes. Handlers that throw are caught and
// logged ("mediation: a callback threw: ...") and delivery goes on.
//
// Test controls (ForceNextLoad, FailNextShow, CloseFullscreenAd, RaiseReward,
// LoadRequests) make a test say what the service does next; the view queries
// (ShowingFullscreenAd, Banners) are what the window front end draws.

#include <any>
#include <cstdint>
#include <deque>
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
#include "platform/mediation/mediation_callbacks.h"
#include "platform/mediation/mediation_profile.h"
#include "platform/mediation/mediation_sdk_configuration.h"
#include "platform/services/service_thread.h"

/// The consent flags as they were when initialisation was asked for (empty: never set).
struct MediationConsent {
  std::optional<bool> hasUserConsent;
  std::optional<bool> doNotSell;
  std::optional<bool> isAgeRestrictedUser;
};

/// One load request, as the service received it.
struct MediationLoadRequest {
  MediationAdFormat format;
  std::string adUnitId;
  /// ServiceClock time of the request.
  double time = 0;
  std::thread::id thread;
};

/// The fullscreen ad on screen now.
struct FullscreenAdView {
  MediationAdFormat format;
  std::string adUnitId;
  std::string networkName;
  /// Seconds until the ad ends (0 once it has run to its end).
  double secondsLeft = 0;
};

/// A banner that is created and shown.
struct BannerView {
  std::string adUnitId;
  BannerPosition position;
  /// An ad has loaded into the strip (it is drawn empty until then).
  bool loaded = false;
  std::string networkName;
};

class MediationService {
 public:
  /// Raised once when initialisation has ended.
  static inline Event<const MediationSdkConfiguration&> OnSdkInitializedEvent;
  static inline MediationInterstitialCallbacks InterstitialCallbacks;
  static inline MediationRewardedCallbacks RewardedCallbacks;
  static inline MediationBannerCallbacks BannerCallbacks;

  /// The process's service, made on first use with the default profile in
  /// Stepped mode.
  static MediationService& Get();
  /// Sets the profile and the threading mode. Call it once, on the main
  /// thread, before anything uses the service; a change of mode later drops
  /// the tasks still pending.
  static void Configure(MediationProfile profile,
                        ServiceThreadMode mode = ServiceThreadMode::Stepped);

  // ---- set-up --------------------------------------------------------------
  void SetHasUserConsent(bool consent);
  bool HasUserConsent() const;
  void SetDoNotSell(bool doNotSell);
  bool IsDoNotSell() const;
  void SetIsAgeRestrictedUser(bool restricted);
  bool IsAgeRestrictedUser() const;
  /// The SDK key; kept in memory only, never logged.
  void SetSdkKey(std::string key);
  bool HasSdkKey() const;
  /// Starts initialisation: OnSdkInitializedEvent follows after the profile's
  /// initDelaySeconds. A second call is ignored. On the main thread it also
  /// attaches the service clock to the engine (ServiceClock::AttachToEngine).
  void InitializeSdk();
  bool IsInitialized() const;
  /// The consent flags at the moment InitializeSdk was called.
  MediationConsent ConsentAtInitialization() const;
  /// Opens the service's debugger screen (drawn by the window front end).
  void ShowMediationDebugger();
  void HideMediationDebugger();
  bool IsDebuggerShown() const;

  // ---- interstitials and rewarded ads --------------------------------------
  /// Loads an ad for the unit; ignored while one is loading, ready or showing.
  void LoadInterstitial(const std::string& adUnitId);
  bool IsInterstitialReady(const std::string& adUnitId) const;
  /// Shows the ready ad; without one the display-failed callback follows.
  void ShowInterstitial(const std::string& adUnitId, const std::string& placement = "",
                        const std::string& customData = "");
  void SetInterstitialLocalExtraParameter(const std::string& adUnitId, const std::string& key,
                                          std::any value);
  void LoadRewardedAd(const std::string& adUnitId);
  bool IsRewardedAdReady(const std::string& adUnitId) const;
  void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = "",
                      const std::string& customData = "");
  void SetRewardedAdLocalExtraParameter(const std::string& adUnitId, const std::string& key,
                                        std::any value);

  // ---- banners --------------------------------------------------------------
  /// Creates (or re-creates) the unit's banner, hidden, at position, and loads it.
  void CreateBanner(const std::string& adUnitId, BannerPosition position);
  void ShowBanner(const std::string& adUnitId);
  void HideBanner(const std::string& adUnitId);
  void DestroyBanner(const std::string& adUnitId);
  void SetBannerLocalExtraParameter(const std::string& adUnitId, const std::string& key,
                                    std::any value);

  // ---- what is on screen -----------------------------------------------------
  std::optional<FullscreenAdView> ShowingFullscreenAd() const;
  /// Banners that are created and shown.
  std::vector<BannerView> Banners() const;
  /// Whether the unit's banner exists (created and not destroyed).
  bool BannerExists(const std::string& adUnitId) const;
  /// The close button: closes the fullscreen ad now; a rewarded ad pays its
  /// reward only when it has run to its end.
  void CloseFullscreenAd();

  // ---- test controls ----------------------------------------------------------
  /// The unit's next load fills (true) or fails with code (false), whatever the fill rate.
  void ForceNextLoad(MediationAdFormat format, const std::string& adUnitId, bool fill,
                     MediationErrorCode code = MediationErrorCode::NoFill);
  /// The unit's next show fails with the display-failed callback.
  void FailNextShow(MediationAdFormat format, const std::string& adUnitId);
  /// Raises one more reward-received callback for the rewarded unit now.
  void RaiseReward(const std::string& adUnitId);
  /// Every load request so far, in order.
  std::vector<MediationLoadRequest> LoadRequests() const;
  /// The local extra parameter set on a unit, or an empty any.
  std::any LocalExtraParameter(MediationAdFormat format, const std::string& adUnitId,
                               const std::string& key) const;
  /// The callback thread's id (handlers run there).
  std::thread::id CallbackThreadId() const;
  /// Stepped or FreeRunning, as configured.
  ServiceThreadMode ThreadMode() const;
  /// Impressions paid so far, by format.
  int PaidImpressions(MediationAdFormat format) const;

  ~MediationService();

 private:
  struct ForcedLoad {
    bool fill;
    MediationErrorCode code;
  };
  struct Unit {
    enum class State { Idle, Loading, Ready, Showing };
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
  struct Showing {
    std::uint64_t id = 0;
    MediationAdFormat format;
    std::string adUnitId;
    MediationAdInfo ad;
    double ends = 0;
  };
  struct LoadOutcome {
    double latency;
    bool fill;
    MediationErrorCode code;
    MediationAdInfo ad;
  };

  MediationService(MediationProfile profile, ServiceThreadMode mode);
  static std::unique_ptr<MediationService>& Slot();
  static std::string Key(MediationAdFormat format, const std::string& adUnitId);

  Unit& UnitOf(MediationAdFormat format, const std::string& adUnitId);  // under mutex_
  const Unit* FindUnit(MediationAdFormat format, const std::string& adUnitId) const;
  const MediationFormatProfile& FormatProfile(MediationAdFormat format) const;
  LoadOutcome DrawLoad(Unit& unit, const std::string& adUnitId);  // under mutex_
  void LoadFullscreen(MediationAdFormat format, const std::string& adUnitId);
  void FinishFullscreenLoad(MediationAdFormat format, std::string adUnitId,
                            std::uint64_t generation, LoadOutcome outcome);
  void ShowFullscreen(MediationAdFormat format, const std::string& adUnitId,
                      const std::string& placement);
  void DisplayFullscreen(std::uint64_t showId);
  void FinishFullscreen(std::uint64_t showId, bool closedEarly);
  void StartBannerLoad(const std::string& adUnitId, Unit& unit);  // under mutex_
  void FinishBannerLoad(std::string adUnitId, std::uint64_t generation, LoadOutcome outcome);
  void PayBanner(std::string adUnitId, std::uint64_t generation);
  void RaiseLoaded(MediationAdFormat format, const std::string& id, const MediationAdInfo& ad);
  void RaiseLoadFailed(MediationAdFormat format, const std::string& id,
                       const MediationErrorInfo& e);
  void RaiseDisplayFailed(MediationAdFormat format, const std::string& id,
                          const MediationErrorInfo& e, const MediationAdInfo& ad);
  void PostDisplayFailed(MediationAdFormat format, const std::string& adUnitId,
                         MediationErrorCode code, std::string message, MediationAdInfo ad);

  mutable std::mutex mutex_;
  MediationProfile profile_;
  std::mt19937_64 rng_;
  std::unique_ptr<ServiceThread> thread_;
  bool initializing_ = false;
  bool initialized_ = false;
  std::optional<bool> hasUserConsent_, doNotSell_, ageRestricted_;
  MediationConsent consentAtInit_;
  std::string sdkKey_;
  bool debuggerShown_ = false;
  std::map<std::string, Unit> units_;
  std::optional<Showing> showing_;
  std::uint64_t nextShowId_ = 1;
  std::uint64_t nextCreative_ = 1;
  std::vector<MediationLoadRequest> loads_;
  int paid_[3] = {0, 0, 0};
};
