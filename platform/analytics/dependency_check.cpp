/*
 * Implements a one-time result shared by all copies of a DependencyCheck through one mutex-guarded
 * State. Continuations attached early wait in State until Finish takes them out and runs them on
 * the completing thread; later ones are posted through AnalyticsService::RunOnWorker.
 */
#include "platform/analytics/dependency_check.h"

#include <mutex>
#include <vector>

#include "engine/log/log.h"
#include "platform/analytics/analytics_service.h"

struct DependencyCheck::State {
  std::mutex mutex;
  bool completed = false;
  bool faulted = false;
  DependencyStatus status = DependencyStatus::Available;
  std::string error;
  std::vector<Continuation> continuations;
};

namespace {

void RunContinuation(const DependencyCheck::Continuation& continuation,
                     const DependencyCheck& check) {
  try {
    continuation(check);
  } catch (const std::exception& e) {
    Debug::LogWarning(std::string("analytics: a continuation of the dependency check ended in ") +
                      "an error: " + e.what());
  }
}

}  // namespace

DependencyCheck DependencyCheck::Pending() {
  return DependencyCheck(std::make_shared<State>());
}

void DependencyCheck::ContinueWith(Continuation continuation) const {
  {
    std::lock_guard lock(state_->mutex);
    // The test and the push share one lock with the swap in Finish, so a continuation is either in
    // the list that Finish takes or sees the completed flag; none is missed or run twice.
    if (!state_->completed) {
      state_->continuations.push_back(std::move(continuation));
      return;
    }
  }
  DependencyCheck self = *this;
  AnalyticsService::RunOnWorker(
      [self, continuation = std::move(continuation)] { RunContinuation(continuation, self); });
}

bool DependencyCheck::IsCompleted() const {
  std::lock_guard lock(state_->mutex);
  return state_->completed;
}

bool DependencyCheck::IsFaulted() const {
  std::lock_guard lock(state_->mutex);
  return state_->faulted;
}

DependencyStatus DependencyCheck::Result() const {
  std::lock_guard lock(state_->mutex);
  if (!state_->completed) throw DependencyCheckError("the dependency check has not completed");
  if (state_->faulted) throw DependencyCheckError(state_->error);
  return state_->status;
}

void DependencyCheck::Complete(DependencyStatus status) const {
  Finish(false, status, {});
}

void DependencyCheck::Fail(std::string error) const {
  // The status here is only a filler: Result tests the faulted flag first and throws, so it is
  // never returned.
  Finish(true, DependencyStatus::Available, std::move(error));
}

void DependencyCheck::Finish(bool faulted, DependencyStatus status, std::string error) const {
  std::vector<Continuation> continuations;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->completed) return;
    state_->completed = true;
    state_->faulted = faulted;
    state_->status = status;
    state_->error = std::move(error);
    continuations.swap(state_->continuations);
  }
  // Runs after the lock is released, because a continuation will usually call Result or IsFaulted
  // on this check, and those take the same non-recursive mutex.
  for (const Continuation& continuation : continuations) RunContinuation(continuation, *this);
}
