#pragma once
// The audio-ad service: a stand-in for the vendor SDK that plays short spoken
// ads while a small logo is on screen.
//
// It behaves like the real service where a caller can tell: start-up with an
// API key and a store ID is asynchronous and ends in OnInitializationFinished
// (or OnInitializationFailed with a code and a message); each ad unit then
// loads ads with a latency and fill rate from the vendor profile; a shown ad
// reports its impression (placement, unit type, revenue per mille) after a
// short latency and plays for the spot's length; the app's pause pauses the
// spot and its resume plays the rest. The consent passed in is kept.
//
// Threads: every operation may be called from any thread except where said.
// The service works on its own thread, a ServiceThread named "audioads"
// (Stepped: only while ServiceClock::Advance drives it, as in tests and
// headless runs; FreeRunning: by itself, in the window). Impressions are
// raised there. The start-up events, and the spot's sound, are handed to the
// service's own main-thread dispatcher (a scene object it makes at start-up)
// and run on the main thread in the next frame's Update.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "platform/audio_ads/audio_ad_unit.h"
#include "platform/audio_ads/audio_ads_profile.h"
#include "platform/services/service_thread.h"

class AudioAdDispatcher;

/// The consent as the app passed it (empty: never set).
struct AudioAdConsent {
  std::optional<bool> gdprConsent;
  std::string gdprConsentString;
  std::optional<bool> doNotSell;
  std::string doNotSellString;
  std::optional<bool> childDirected;
};

/// The ad that plays now, as the window draws it.
struct AudioAdView {
  AudioAdUnitType type = AudioAdUnitType::AudioLogoAd;
  AudioLogoPlacement logo;
  /// Seconds of the spot still to play.
  double secondsLeft = 0;
  bool paused = false;
};

class AudioAdService {
 public:
  /// Start-up has ended well (main thread).
  static inline Event<> OnInitializationFinished;
  /// Start-up has failed (main thread): code and message.
  static inline Event<int, const std::string&> OnInitializationFailed;

  /// Name of the service's main-thread dispatcher object.
  static constexpr const char* DispatcherName = "AudioAdsMainThreadDispatcher";

  /// The process's service, made on first use with the default profile in Stepped mode.
  static AudioAdService& Get();
  /// Sets the profile and the threading mode and forgets every unit, the
  /// start-up and the consent. Main thread, before the service is used.
  static void Configure(AudioAdsProfile profile,
                        ServiceThreadMode mode = ServiceThreadMode::Stepped);

  /// Starts the service. Main thread: it also makes the dispatcher object
  /// (kept across scenes). A second call while starting or started is ignored.
  void Initialize(const std::string& apiKey, const std::string& storeId);
  bool IsInitialized() const;
  /// The store ID given at start-up (the API key is not kept).
  std::string StoreId() const;

  /// Makes an ad unit; it loads once the service is initialised. Main thread.
  std::shared_ptr<AudioAdUnit> CreateAdUnit(AudioAdUnitType type);

  void SetGdprConsent(bool consent, const std::string& consentString);
  void SetDoNotSell(bool doNotSell, const std::string& usPrivacyString);
  void SetIsChildDirected(bool childDirected);
  AudioAdConsent Consent() const;

  /// The app's pause hook: true pauses the spot that plays, false plays the
  /// rest. Main thread.
  void OnApplicationPause(bool paused);
  bool IsPaused() const;

  /// The dispatcher's scene object (empty before start-up); components may
  /// be added to it and live as long as it does.
  Handle<GameObject> DispatcherObject() const;

  /// The ad that plays now, if any.
  std::optional<AudioAdView> Playing() const;
  /// Impressions reported so far.
  int ImpressionCount() const;

  // ---- test controls ---------------------------------------------------------
  /// The next load of any unit brings an ad (true) or none (false).
  void ForceNextLoad(bool fill);
  std::thread::id ThreadId() const;

  // ---- used by AudioAdUnit and AudioAdDispatcher -------------------------------
  void SetLogo(int unit, const AudioLogoPlacement& logo);
  AudioLogoPlacement Logo(int unit) const;
  bool IsAdAvailable(int unit) const;
  void ShowAd(int unit);
  void CloseAd(int unit);
  void DisposeUnit(int unit);
  bool IsPlaying(int unit) const;
  /// Runs the main-thread work handed over since the last call (dispatcher's Update).
  void DrainMainThread(AudioAdDispatcher& dispatcher);

 private:
  enum class UnitState { Idle, Loading, Available, Playing, Disposed };
  struct Unit {
    std::weak_ptr<AudioAdUnit> unit;
    AudioAdUnitType type = AudioAdUnitType::AudioLogoAd;
    UnitState state = UnitState::Idle;
    AudioLogoPlacement logo;
    // Tasks carry the generation they were posted for; a change cancels them.
    std::uint64_t generation = 0;
    double ends = 0;       // service clock time the spot ends (while not paused)
    double remaining = 0;  // seconds left when paused
  };
  using MainThreadTask = std::function<void(AudioAdDispatcher&)>;

  AudioAdService(AudioAdsProfile profile, ServiceThreadMode mode);
  void Reconfigure(AudioAdsProfile profile, ServiceThreadMode mode);
  void FinishStartupLocked();
  void LoadLocked(int id, Unit& unit, double delay);
  void EndLocked(int id, Unit& unit);
  void PostEnd(int id, std::uint64_t generation, double after);
  void QueueMainLocked(MainThreadTask task);
  void ResetLocked();

  mutable std::mutex mutex_;
  AudioAdsProfile profile_;
  std::mt19937_64 rng_;
  std::unique_ptr<ServiceThread> thread_;
  bool starting_ = false;
  bool initialized_ = false;
  std::string storeId_;
  AudioAdConsent consent_;
  bool paused_ = false;
  std::map<int, Unit> units_;
  int nextUnit_ = 1;
  std::vector<bool> forced_;
  int impressions_ = 0;
  std::vector<MainThreadTask> mainQueue_;
  Handle<GameObject> dispatcher_;
};
