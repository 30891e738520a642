#pragma once
// The header-bidding (pre-bid) service: a stand-in for the vendor SDK that
// answers bid requests for fullscreen video and banner slots before the
// mediation service loads the ad.
//
// Threads: every operation may be called from any thread. Answers are
// delivered on the service's own thread, a ServiceThread named "prebid", after
// a latency from the vendor profile (Stepped mode: only while
// ServiceClock::Advance drives it; FreeRunning: by itself).

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/prebid/prebid_profile.h"
#include "platform/prebid/prebid_request.h"
#include "platform/prebid/prebid_settings.h"
#include "platform/services/service_thread.h"

/// One request, as the service received it.
struct PrebidRequestRecord {
  PrebidAdKind kind;
  int width = 0;
  int height = 0;
  std::string slotId;
  double time = 0;
};

class PrebidService {
 public:
  /// Error code of a request made before Initialize.
  static constexpr int NotInitializedCode = 1;
  /// Error code of a request without a bid.
  static constexpr int NoBidCode = 2;

  /// The process's service, made on first use with the default profile in Stepped mode.
  static PrebidService& Get();
  /// Sets the profile and the threading mode and starts the service afresh
  /// (settings, records and pending answers dropped); call before first use.
  static void Configure(PrebidProfile profile, ServiceThreadMode mode = ServiceThreadMode::Stepped);

  /// Starts the service for an app ID (kept in memory only).
  void Initialize(const std::string& appId);
  bool IsInitialized() const;
  /// A copy of the settings.
  PrebidSettings Settings() const;
  /// Lets change edit the settings in place, under the service's lock.
  void UpdateSettings(const std::function<void(PrebidSettings&)>& change);

  /// Called by PrebidRequest::LoadAd.
  void Submit(std::shared_ptr<PrebidRequest> request);

  // ---- test controls ------------------------------------------------------
  /// The next request gets a bid (true) or none (false), whatever the bid rate.
  void ForceNextAnswer(bool bid);
  std::vector<PrebidRequestRecord> Requests() const;
  std::thread::id ThreadId() const;

 private:
  PrebidService(PrebidProfile profile, ServiceThreadMode mode);
  void Reconfigure(PrebidProfile profile, ServiceThreadMode mode);

  mutable std::mutex mutex_;
  PrebidProfile profile_;
  std::mt19937_64 rng_;
  std::unique_ptr<ServiceThread> thread_;
  bool initialized_ = false;
  PrebidSettings settings_;
  std::vector<bool> forced_;
  std::vector<PrebidRequestRecord> requests_;
};
