#pragma once
// One step of the in-app review API in flight: done once the service has
// answered, then with its error code and, for a requested flow, the review
// information that launches it.
//
// Threads: any thread may read; only the review service completes it.

#include <atomic>
#include <cstdint>

#include "platform/review/review_error_code.h"

/// What a requested flow hands to the launch step.
struct ReviewInfo {
  std::int64_t flowId = 0;
};

class ReviewOperation {
 public:
  bool IsDone() const { return done_.load(std::memory_order_acquire); }
  /// The step's outcome; NoError until done.
  ReviewErrorCode Error() const { return IsDone() ? error_ : ReviewErrorCode::NoError; }
  /// The flow's information (a requested flow that succeeded); empty otherwise.
  ReviewInfo GetResult() const { return IsDone() ? result_ : ReviewInfo{}; }

  /// Ends the step (the service's thread, or the main thread for the dialog).
  void Complete(ReviewErrorCode error, ReviewInfo result = {}) {
    error_ = error;
    result_ = result;
    done_.store(true, std::memory_order_release);
  }

 private:
  ReviewErrorCode error_ = ReviewErrorCode::NoError;
  ReviewInfo result_;
  std::atomic<bool> done_{false};
};
