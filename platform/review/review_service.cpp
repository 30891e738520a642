/*
 * Simulates the in-app review flow in two steps: a request yields a flow id, and a launch needs
 * that id. Each step returns a ReviewOperation that the caller polls; it is completed at once, by
 * the service's thread after a latency, or by closing the rating dialog in interactive mode.
 * ReviewManager and ReviewService share one ReviewState, guarded by its mutex.
 */
#include "platform/review/review_service.h"

#include <algorithm>
#include <stdexcept>

#include "engine/log/log.h"

namespace {

struct ReviewState {
  std::mutex mutex;
  ReviewProfile profile;
  ServiceThreadMode mode = ServiceThreadMode::Stepped;
  std::unique_ptr<ServiceThread> thread;
  bool interactive = false;
  std::shared_ptr<ReviewOperation> dialog;  // the launch step the dialog ends
  int stars = 0;
  // Starts at 1 because a flowId of 0 means no flow. Configure does not reset it, so ids are not
  // reused.
  std::int64_t nextFlow = 1;
  int requests = 0;
  int launches = 0;
};

ReviewState& State() {
  static ReviewState* state = new ReviewState();  // never destroyed: threads may ask at exit
  return *state;
}

// Makes the thread on first need, in the mode set by then. Call it with s.mutex held, or two
// callers could each make one.
ServiceThread& Thread(ReviewState& s) {
  if (!s.thread) s.thread = std::make_unique<ServiceThread>("review", s.mode);
  return *s.thread;
}

// Completes op after seconds on the service's thread; at once without a latency.
void CompleteAfter(ReviewState& s, double seconds, std::shared_ptr<ReviewOperation> op,
                   ReviewErrorCode error, ReviewInfo info) {
  if (seconds <= 0) {
    op->Complete(error, info);
    return;
  }
  // The task shares ownership of op, so the operation survives a caller that drops it early.
  Thread(s).PostAfter(seconds, [op, error, info] { op->Complete(error, info); });
}

}  // namespace

std::shared_ptr<ReviewOperation> ReviewManager::RequestReviewFlowAsync() {
  ReviewState& s = State();
  std::lock_guard lock(s.mutex);
  // Thrown before anything is counted, so such a request does not show in RequestCount.
  if (s.profile.requestThrows) throw std::runtime_error("review: the review service is missing");
  s.requests++;
  auto op = std::make_shared<ReviewOperation>();
  ReviewInfo info;
  // Only a request that will succeed uses up an id. A failing one answers with flowId 0, which
  // LaunchReviewFlowAsync turns into ErrorLaunchingFlow.
  if (s.profile.requestError == ReviewErrorCode::NoError) info.flowId = s.nextFlow++;
  CompleteAfter(s, s.profile.requestLatencySeconds, op, s.profile.requestError, info);
  return op;
}

std::shared_ptr<ReviewOperation> ReviewManager::LaunchReviewFlowAsync(ReviewInfo info) {
  ReviewState& s = State();
  std::lock_guard lock(s.mutex);
  s.launches++;
  auto op = std::make_shared<ReviewOperation>();
  if (info.flowId == 0) {
    op->Complete(ReviewErrorCode::ErrorLaunchingFlow);
    return op;
  }
  if (s.interactive && s.profile.launchError == ReviewErrorCode::NoError) {
    // Only one dialog is tracked. The launch it replaces is ended first, as nothing would complete
    // that operation once the pointer is overwritten.
    if (s.dialog) s.dialog->Complete(ReviewErrorCode::NoError);
    s.dialog = op;
    s.stars = 0;
    Debug::Log("review: rating dialog shown");
    return op;
  }
  // A configured launch error takes this path even in interactive mode, so no dialog opens for it.
  CompleteAfter(s, s.profile.launchLatencySeconds, op, s.profile.launchError, {});
  return op;
}

void ReviewService::Configure(ReviewProfile profile, ServiceThreadMode mode) {
  ReviewState& s = State();
  std::unique_ptr<ServiceThread> old;
  {
    std::lock_guard lock(s.mutex);
    s.profile = profile;
    // With the mode unchanged the running thread is kept, along with the steps still pending on
    // it. Otherwise a new one is made when next needed.
    if (s.mode != mode || !s.thread) old = std::move(s.thread);
    s.mode = mode;
    s.dialog.reset();
    s.stars = 0;
    s.requests = s.launches = 0;
  }
  // Outside the lock: a pending task of the old thread may be waiting for it.
  old.reset();
}

ReviewProfile ReviewService::Profile() {
  std::lock_guard lock(State().mutex);
  // The copy is made before the lock is released, so a Configure on another thread cannot change
  // it halfway.
  return State().profile;
}

ServiceThreadMode ReviewService::ThreadMode() {
  std::lock_guard lock(State().mutex);
  return State().mode;
}

void ReviewService::SetInteractive(bool interactive) {
  std::lock_guard lock(State().mutex);
  State().interactive = interactive;
}

bool ReviewService::DialogOpen() {
  std::lock_guard lock(State().mutex);
  return State().dialog != nullptr;
}

int ReviewService::DialogStars() {
  std::lock_guard lock(State().mutex);
  return State().stars;
}

void ReviewService::PickStars(int stars) {
  std::lock_guard lock(State().mutex);
  // Ignored without an open dialog. A pick of 7 is stored as 5, and -1 as 0.
  if (State().dialog) State().stars = std::clamp(stars, 0, 5);
}

void ReviewService::CloseDialog() {
  ReviewState& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.dialog) return;
  // Whether and how the player rated is not told to the app, as on a phone.
  Debug::Log("review: rating dialog closed");
  s.dialog->Complete(ReviewErrorCode::NoError);
  // The stars stay as they were, so DialogStars still gives the last pick until the next dialog or
  // Configure.
  s.dialog.reset();
}

int ReviewService::RequestCount() {
  std::lock_guard lock(State().mutex);
  return State().requests;
}

int ReviewService::LaunchCount() {
  std::lock_guard lock(State().mutex);
  return State().launches;
}
