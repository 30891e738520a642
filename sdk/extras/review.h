#pragma once
// Asks the platform's in-app review API to show its rating dialog. A request
// runs the API's two steps, asking for a review flow and then launching it,
// each awaited by a worker thread that polls the step every 200 ms; failures
// are logged by their error code's name. One request runs at a time.
//
// Threads: RequestReview and the routine run on the main thread (the routine
// is hosted by the main-thread dispatcher's object); only the polls run on
// the worker. _isWorking is written on the main thread only.

#include "engine/core/routine.h"
#include "platform/review/review_service.h"

namespace Brindlo {

class Review {
 public:
  /// Starts the review routine unless one is running; returns at once.
  static void RequestReview();

  /// True from the start of a request until its routine ends normally. A
  /// routine ended by a failure of the review API itself leaves it true.
  static inline bool _isWorking = false;

 private:
  static Routine ShowReview();
  /// Made on first use and kept for the process.
  static ReviewManager& _reviewManager();
};

}  // namespace Brindlo
