/*
 * Runs one review request as a routine on the main thread. RequestReview turns away a second
 * request and starts ShowReview, which asks for a review flow, waits, and launches what it got.
 * Both waits read a flag set by the poller's worker, so the main thread keeps drawing frames
 * meanwhile.
 */
#include "sdk/extras/review.h"

#include <memory>

#include "platform/services/service_clock.h"
#include "sdk/core/main_thread_dispatcher.h"
#include "sdk/core/solvany_logger.h"
#include "sdk/extras/operation_poller.h"

namespace Brindlo {

ReviewManager& Review::_reviewManager() {
  static ReviewManager manager;
  return manager;
}

void Review::RequestReview() {
  if (_isWorking) {
    SolvanyLogger::Warn("Review is already working");
    return;
  }
  // The polls wait on the services' clock, which the frame loop moves.
  ServiceClock::AttachToEngine();
  MainThreadDispatcher::Instance()->StartRoutine(ShowReview());
}

Routine Review::ShowReview() {
  _isWorking = true;
  std::shared_ptr<ReviewOperation> request = _reviewManager().RequestReviewFlowAsync();
  // The flag turns true only after the worker has seen the operation done, so Error and GetResult
  // below are read from a finished operation.
  auto requestSeen = OperationPoller::Start(request, "Waiting for review flow operation to finish");
  while (!requestSeen->load()) co_await NextFrame();
  if (request->Error() != ReviewErrorCode::NoError) {
    SolvanyLogger::Error(ReviewErrorCodeName(request->Error()));
    // This early exit has to clear the flag itself, or each later request would be refused as
    // already working.
    _isWorking = false;
    co_return;
  }
  std::shared_ptr<ReviewOperation> launch =
      _reviewManager().LaunchReviewFlowAsync(request->GetResult());
  auto launchSeen = OperationPoller::Start(launch, "Waiting for launch flow operation to finish");
  while (!launchSeen->load()) co_await NextFrame();
  // A launch error is only logged; both outcomes go on to clear the flag.
  if (launch->Error() != ReviewErrorCode::NoError)
    SolvanyLogger::Error(ReviewErrorCodeName(launch->Error()));
  _isWorking = false;
}

}  // namespace Brindlo
