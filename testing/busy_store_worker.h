#pragma once
// Keeps the store worker busy until Release, so that nothing scheduled behind
// it runs on the worker meanwhile: a test decides when the worker's turn comes.

#include <future>

#include "engine/store/store_worker.h"

class BusyStoreWorker : public StoreTask {
 public:
  /// Returns once the worker runs this task.
  BusyStoreWorker() {
    StoreWorker::Schedule(this);
    started_.get_future().wait();
  }
  ~BusyStoreWorker() override {
    Release();
    StoreWorker::Cancel(this);
  }
  BusyStoreWorker(const BusyStoreWorker&) = delete;
  BusyStoreWorker& operator=(const BusyStoreWorker&) = delete;

  void Release() {
    if (!released_) release_.set_value();
    released_ = true;
  }
  /// Holds the worker until Release; a later turn (a WaitIdle right after
  /// Release may give it one) returns at once.
  bool RunOnWorker() override {
    if (!started_once_) started_.set_value();
    started_once_ = true;
    releaseFuture_.wait();
    return true;
  }

 private:
  std::promise<void> started_, release_;
  std::shared_future<void> releaseFuture_ = release_.get_future().share();
  bool released_ = false;
  bool started_once_ = false;  // on the worker
};
