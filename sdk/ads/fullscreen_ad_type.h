#pragma once
// The common part of the interstitial and rewarded units: a failed load is
// retried after RetryInterval seconds times the number of failures in a row
// (capped at MaxRetryCount), forever; a successful load resets the count.
//
// Threads: the load callbacks run on the mediation service's callback thread;
// the delayed load resumes on the ads worker thread (AdsWorker).

#include <atomic>
#include <cstdint>

#include "sdk/ads/ad_type_base.h"

namespace Brindlo {

class FullscreenAdType : public AdTypeBase {
 public:
  static constexpr int MaxRetryCount = 3;
  /// Seconds per retry step.
  static constexpr int RetryInterval = 25;

  /// Consecutive failed loads, capped at MaxRetryCount.
  std::int32_t RetryAttempt() const { return _retryAttempt.load(); }

 protected:
  /// Asks the mediation service for a load, if the unit wants one now.
  virtual void RequestLoad() = 0;
  /// The ad-loaded handler's work.
  void ResetRetry() { _retryAttempt.store(0); }
  /// The load-failed handler's work: counts the failure and starts a delayed load.
  void RetryLater();

 private:
  // Written on the callback thread and read on the main thread.
  std::atomic<std::int32_t> _retryAttempt{0};
};

}  // namespace Brindlo
