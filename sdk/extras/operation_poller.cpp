#include "sdk/extras/operation_poller.h"

#include <mutex>

#include "platform/review/review_service.h"
#include "platform/services/service_thread.h"
#include "sdk/core/solvany_logger.h"

namespace Brindlo {

namespace {

struct Worker {
  std::mutex mutex;
  std::unique_ptr<ServiceThread> thread;
};

Worker& TheWorker() {
  static Worker* worker = new Worker();  // never destroyed: polls may run at exit
  return *worker;
}

// The worker runs in the review service's mode: stepped with the services'
// clock in tests and headless runs, in real time in the window.
ServiceThread& Thread() {
  Worker& w = TheWorker();
  std::lock_guard lock(w.mutex);
  ServiceThreadMode mode = ReviewService::ThreadMode();
  if (!w.thread || w.thread->mode() != mode)
    w.thread = std::make_unique<ServiceThread>("review-poll", mode);
  return *w.thread;
}

struct Poll {
  std::shared_ptr<ReviewOperation> op;
  std::string waitingLine;
  std::shared_ptr<std::atomic<bool>> done;
  ServiceThread* thread;

  void operator()() const {
    if (op->IsDone()) {
      done->store(true);
      return;
    }
    SolvanyLogger::Info(waitingLine);
    thread->PostAfter(OperationPoller::PollInterval, *this);
  }
};

}  // namespace

std::shared_ptr<std::atomic<bool>> OperationPoller::Start(std::shared_ptr<ReviewOperation> op,
                                                          std::string waitingLine) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  ServiceThread& thread = Thread();
  thread.Post(Poll{std::move(op), std::move(waitingLine), done, &thread});
  return done;
}

}  // namespace Brindlo
