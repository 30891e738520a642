#pragma once
// The analytics service's asynchronous dependency check, as a task: it
// completes once, with a status or with an error, on the worker thread that
// finishes the check. Continuations run on that thread, not on the main
// thread; one attached after completion runs on the service's thread.
// Any thread may hold, query or continue a check.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/analytics/dependency_status.h"

/// Thrown by DependencyCheck::Result when the check has no status to give.
class DependencyCheckError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DependencyCheck {
 public:
  using Continuation = std::function<void(const DependencyCheck&)>;

  /// A check that has not completed yet.
  static DependencyCheck Pending();

  /// Runs continuation once the check has completed (see the threading note
  /// above). An exception that leaves the continuation ends it; it is logged
  /// by the service and goes no further.
  void ContinueWith(Continuation continuation) const;

  bool IsCompleted() const;
  /// Completed with an error instead of a status.
  bool IsFaulted() const;
  /// The status; throws DependencyCheckError when the check ended in error
  /// or has not completed.
  DependencyStatus Result() const;

  /// Completes the check with a status and runs the continuations on the
  /// calling thread. A check completes once; later calls do nothing.
  void Complete(DependencyStatus status) const;
  /// Completes the check with an error.
  void Fail(std::string error) const;

 private:
  struct State;
  explicit DependencyCheck(std::shared_ptr<State> state) : state_(std::move(state)) {}
  void Finish(bool faulted, DependencyStatus status, std::string error) const;
  std::shared_ptr<State> state_;
};
