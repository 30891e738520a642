/*
 * Queues steps that a worker thread and a waiting owner both take through RunNext, so two steps
 * can overlap. One mutex guards the queue, running count, active flag and first failure, and is
 * released while a step runs.
 */
#include "app/background_steps.h"

#include <utility>

namespace {

constexpr bool kHasThreads =
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    false;
#else
    true;
#endif

}  // namespace

BackgroundSteps::~BackgroundSteps() {
  try {
    Wait();
  } catch (...) {
  }
}

void BackgroundSteps::Start(std::function<void()> step) {
  if (!kHasThreads) {
    step();
    return;
  }
  std::lock_guard lock(mutex_);
  waiting_.push_back(std::move(step));
  // Loop clears this flag under the same lock that found the queue empty, so an active thread
  // still picks up this step.
  if (threadActive_) return;
  // A thread that ran out of steps has left (it takes no lock after that).
  if (thread_.joinable()) thread_.join();
  threadActive_ = true;
  thread_ = std::thread([this] { Loop(); });
}

void BackgroundSteps::Wait() {
  {
    std::unique_lock lock(mutex_);
    while (RunNext(lock)) {
    }
    idle_.wait(lock, [this] { return running_ == 0 && !threadActive_; });
  }
  // Joined without the lock, which Loop needs to finish.
  if (thread_.joinable()) thread_.join();
  std::exception_ptr failure;
  {
    std::lock_guard lock(mutex_);
    failure = std::exchange(failure_, nullptr);
  }
  if (failure) std::rethrow_exception(failure);
}

void BackgroundSteps::Loop() {
  std::unique_lock lock(mutex_);
  while (RunNext(lock)) {
  }
  threadActive_ = false;
  idle_.notify_all();
}

bool BackgroundSteps::RunNext(std::unique_lock<std::mutex>& lock) {
  if (waiting_.empty()) return false;
  std::function<void()> step = std::move(waiting_.front());
  waiting_.pop_front();
  ++running_;
  lock.unlock();
  std::exception_ptr failure;
  try {
    step();
  } catch (...) {
    failure = std::current_exception();
  }
  // Destroys the step's captures before relocking, so their destructors never run under the mutex.
  step = nullptr;
  lock.lock();
  if (failure && !failure_) failure_ = failure;
  --running_;
  if (running_ == 0) idle_.notify_all();
  return true;
}
