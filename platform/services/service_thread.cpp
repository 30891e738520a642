#include "platform/services/service_thread.h"

#include <exception>

#include "engine/log/log.h"
#include "engine/store/store_write_queue.h"
#include "platform/services/service_clock.h"
#include "platform/services/thread_label.h"

namespace {
// Summed frame times round; a task due "now" must not wait for the next frame.
constexpr double kDueEpsilon = 1e-9;

// The browser build without wasm threads cannot start one: there a service
// runs Stepped, each task on the thread that steps the clock, as it would
// after a handoff.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif

// Constant-initialised: reading it never allocates.
thread_local bool runningServiceTask = false;

ServiceThreadMode Available(ServiceThreadMode wanted) {
  return kThreads ? wanted : ServiceThreadMode::Stepped;
}

bool HasThread(ServiceThreadMode mode) {
  return kThreads && mode != ServiceThreadMode::SteppedHere;
}
}  // namespace

ServiceThread::ServiceThread(std::string name, ServiceThreadMode mode)
    : name_(std::move(name)), mode_(Available(mode)) {
  ServiceClock::Register(this);
}

void ServiceThread::StartLocked() {
  if (!HasThread(mode_) || thread_.joinable() || stop_) return;
  thread_ = std::thread([this] { Loop(); });
  // Before the thread can run a task: it takes mutex_ first.
  id_.store(thread_.get_id());
}

ServiceThread::~ServiceThread() {
  ServiceClock::Unregister(this);
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  done_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void ServiceThread::Post(std::function<void()> task) {
  PostAfter(0, std::move(task));
}

void ServiceThread::PostAfter(double seconds, std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(Task{ServiceClock::Now() + seconds, nextSeq_++, std::move(task)});
    NoteNextDue();
    StartLocked();
  }
  wake_.notify_all();
}

int ServiceThread::PendingCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(tasks_.size());
}

void ServiceThread::NoteNextDue() {
  const int i = EarliestIndex();
  nextDue_.store(i < 0 ? std::numeric_limits<double>::infinity() : tasks_[i].due,
                 std::memory_order_release);
  if (stepped()) ServiceClock::NoteDueChanged();
}

int ServiceThread::EarliestIndex() const {
  int best = -1;
  for (int i = 0; i < static_cast<int>(tasks_.size()); ++i) {
    const Task& t = tasks_[i];
    if (best < 0 || t.due < tasks_[best].due ||
        (t.due == tasks_[best].due && t.seq < tasks_[best].seq))
      best = i;
  }
  return best;
}

bool ServiceThread::RunOneDue(double until) {
  std::unique_lock lock(mutex_);
  int i = EarliestIndex();
  if (i < 0 || tasks_[i].due > until + kDueEpsilon || stop_) return false;
  handoff_ = std::move(tasks_[i].run);
  tasks_.erase(tasks_.begin() + i);
  NoteNextDue();
  if (!HasThread(mode_)) {
    std::function<void()> task = std::move(handoff_);
    handoff_ = nullptr;
    lock.unlock();
    RunHere(task);
    return true;
  }
  handoffDone_ = false;
  wake_.notify_all();
  done_.wait(lock, [this] { return handoffDone_ || stop_; });
  return true;
}

void ServiceThread::RunHere(std::function<void()>& task) {
  inline_ = true;
  if (mode_ == ServiceThreadMode::SteppedHere) {
    // What the task records and saves is as on this service's own thread.
    ThreadLabelScope label(name_);
    const bool queued = StoreWritesQueuedOnThisThread();
    const bool outer = runningServiceTask;
    QueueStoreWritesOnThisThread(true);
    runningServiceTask = true;
    RunGuarded(task);
    task = nullptr;  // captured state is released as the task's own
    runningServiceTask = outer;
    QueueStoreWritesOnThisThread(queued);
  } else {
    RunGuarded(task);
  }
  inline_ = false;
}

bool ServiceThread::RunningServiceTaskHere() {
  return runningServiceTask;
}

void ServiceThread::Wake() {
  std::lock_guard lock(mutex_);
  wake_.notify_all();
}

void ServiceThread::RunGuarded(std::function<void()>& task) {
  try {
    if (task) task();
  } catch (const std::exception& e) {
    Debug::LogError(name_ + ": a callback threw: " + e.what());
  } catch (...) {
    Debug::LogError(name_ + ": a callback threw an unknown exception");
  }
}

void ServiceThread::Loop() {
  SetCurrentThreadName(name_);
  // The main thread waits for a stepped task: what it writes to a store is
  // committed by the store worker, never while the main thread waits.
  QueueStoreWritesOnThisThread();
  std::unique_lock lock(mutex_);
  while (!stop_) {
    std::function<void()> task;
    if (mode_ == ServiceThreadMode::Stepped) {
      wake_.wait(lock, [this] { return stop_ || static_cast<bool>(handoff_); });
      if (stop_) break;
      task = std::move(handoff_);
      handoff_ = nullptr;
    } else {
      int i = EarliestIndex();
      if (i < 0 || tasks_[i].due > ServiceClock::Now() + kDueEpsilon) {
        wake_.wait(lock);
        continue;
      }
      task = std::move(tasks_[i].run);
      tasks_.erase(tasks_.begin() + i);
      NoteNextDue();
    }
    lock.unlock();
    RunGuarded(task);
    task = nullptr;  // captured state is released on this thread, outside the lock
    lock.lock();
    if (mode_ == ServiceThreadMode::Stepped) {
      handoffDone_ = true;
      done_.notify_all();
    }
  }
}
