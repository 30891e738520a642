#pragma once
// The ad-mediation service: a stand-in for the vendor SDK that serves
// interstitial, rewarded and banner ads by ad unit ID. This is its vendor
// API; the ads behind it are simulated by MediationSimulation.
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
// Screen() is what the window front end draws; TestControls() lets a test
// say what the service does next and read what it was asked.

#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/mediation/banner_position.h"
#include "platform/mediation/mediation_ad_format.h"
#include "platform/mediation/mediation_callbacks.h"
#include "platform/mediation/mediation_profile.h"
#include "platform/mediation/mediation_screen.h"
#include "platform/mediation/mediation_sdk_configuration.h"
#include "platform/mediation/mediation_settings.h"
#include "platform/mediation/mediation_test_controls.h"
#include "platform/services/service_thread.h"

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
  /// Sets the profile and the threading mode and starts the service afresh:
  /// what it was asked before (units, shows, pending callbacks, settings) is
  /// dropped. Call it on the main thread, before anything uses the service.
  static void Configure(MediationProfile profile,
                        ServiceThreadMode mode = ServiceThreadMode::Stepped);

  // ---- set-up --------------------------------------------------------------
  /// A copy of the consent flags and the SDK key.
  MediationSettings Settings() const;
  /// Lets change edit the settings in place, under the service's lock.
  void UpdateSettings(const std::function<void(MediationSettings&)>& change);
  /// Starts initialisation: OnSdkInitializedEvent follows after the profile's
  /// initDelaySeconds. A second call is ignored. On the main thread it also
  /// attaches the service clock to the engine (ServiceClock::AttachToEngine).
  void InitializeSdk();
  bool IsInitialized() const;
  /// Opens the service's debugger screen (drawn by the window front end).
  void ShowMediationDebugger();
  void HideMediationDebugger();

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

  // ---- the other faces of the stand-in ---------------------------------------
  /// What is on screen now.
  MediationScreen& Screen() { return screen_; }
  /// What tests steer the service with.
  MediationTestControls& TestControls() { return controls_; }
  /// Stepped or FreeRunning, as configured.
  ServiceThreadMode ThreadMode() const;

  ~MediationService();

 private:
  MediationService(MediationProfile profile, ServiceThreadMode mode);

  mutable std::mutex mutex_;  // settings_
  MediationSettings settings_;
  std::unique_ptr<MediationSimulation> simulation_;
  MediationScreen screen_;
  MediationTestControls controls_;
};
