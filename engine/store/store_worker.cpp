#include "engine/store/store_worker.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kFirstPause = std::chrono::milliseconds(50);
constexpr auto kLongestPause = std::chrono::seconds(1);
thread_local bool onWorkerThread = false;
thread_local bool unwaitedCommits = false;

/// Keeps the calling thread's wake-ups from preempting the thread that woke
/// it: a write wakes the worker, and the kernel would otherwise often run the
/// worker on the writer's core at once and hold the writer (a frame) up for
/// tens of microseconds. SCHED_BATCH changes only that: the worker's share of
/// the processor stays the same.
void NoWakeUpPreemption() {
#if defined(__linux__) && defined(SCHED_BATCH)
  sched_param param{};
  pthread_setschedparam(pthread_self(), SCHED_BATCH, &param);
#endif
}

struct Entry {
  StoreTask* task;
  Clock::time_point due;
  Clock::duration pause;  // before the next retry, when this one fails
  bool write = false;     // holds writes already acknowledged to their callers
};

class ThreadWorker {
 public:
  ThreadWorker() : thread_([this] { Loop(); }) {}

  void Schedule(StoreTask* task) {
    {
      std::lock_guard lock(mutex_);
      auto found = Find(task);
      if (found == entries_.end()) {
        entries_.push_back({task, Clock::now(), kFirstPause});
      } else {
        found->due = std::min(found->due, Clock::now());
      }
    }
    wake_.notify_all();
  }

  void ScheduleWrites(StoreTask* task) {
    {
      std::lock_guard lock(mutex_);
      anyWrites_.store(true, std::memory_order_release);
      auto found = Find(task);
      if (found == entries_.end()) {
        entries_.push_back({task, Clock::now(), kFirstPause, true});
      } else {
        found->due = std::min(found->due, Clock::now());
        found->write = true;
      }
    }
    wake_.notify_all();
  }

  void Cancel(StoreTask* task) {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return running_ != task && !Borrowed(task); });
    if (auto found = Find(task); found != entries_.end()) entries_.erase(found);
  }

  void RunWritesHere() {
    // Only stores without a journal schedule writes: while none has, a
    // write never takes the worker's lock here.
    if (!anyWrites_.load(std::memory_order_acquire)) return;
    std::vector<Entry> writes;
    {
      std::unique_lock lock(mutex_);
      // A write the worker commits right now is in the file once it is done.
      idle_.wait(lock, [&] { return !runningWrite_; });
      for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->write) {
          writes.push_back(*it);
          borrowed_.push_back(it->task);
          it = entries_.erase(it);
        } else {
          ++it;
        }
      }
    }
    for (const Entry& entry : writes) {
      const bool finished = entry.task->RunOnWorker();
      std::lock_guard lock(mutex_);
      borrowed_.erase(std::find(borrowed_.begin(), borrowed_.end(), entry.task));
      if (!finished && Find(entry.task) == entries_.end()) entries_.push_back(Retry(entry));
    }
    if (!writes.empty()) {
      wake_.notify_all();
      idle_.notify_all();
    }
  }

  void WaitIdle() {
    std::unique_lock lock(mutex_);
    const Clock::time_point now = Clock::now();
    for (Entry& entry : entries_) entry.due = std::min(entry.due, now);
    // A task running now may have started before what the caller waits for
    // (a lock released just now): it gets another turn.
    if (running_ != nullptr && Find(running_) == entries_.end()) {
      entries_.push_back({running_, now, kFirstPause});
    }
    const std::uint64_t target = ++requested_;
    wake_.notify_all();
    idle_.wait(lock, [&] { return served_ >= target; });
  }

 private:
  bool Borrowed(StoreTask* task) const {
    return std::find(borrowed_.begin(), borrowed_.end(), task) != borrowed_.end();
  }

  std::vector<Entry>::iterator Find(StoreTask* task) {
    return std::find_if(entries_.begin(), entries_.end(),
                        [&](const Entry& entry) { return entry.task == task; });
  }

  /// The entry for another try of entry's task, which did not finish.
  static Entry Retry(const Entry& entry) {
    const std::optional<Clock::duration> asked = entry.task->RetryIn();
    // A retry is the worker's: a later write elsewhere does not wait for it.
    Entry again{entry.task, Clock::now() + asked.value_or(entry.pause), entry.pause};
    if (!asked) again.pause = std::min(entry.pause * 2, Clock::duration(kLongestPause));
    return again;
  }

  /// The earliest entry due by now, or end.
  std::vector<Entry>::iterator Due(Clock::time_point now) {
    auto best = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->due <= now && (best == entries_.end() || it->due < best->due)) best = it;
    }
    return best;
  }

  void Loop() {
    onWorkerThread = true;
    NoWakeUpPreemption();
    std::unique_lock lock(mutex_);
    for (;;) {
      const Clock::time_point now = Clock::now();
      auto due = Due(now);
      if (due == entries_.end()) {
        // Everything that was due has had its turn.
        served_ = requested_;
        idle_.notify_all();
        Clock::time_point next = Clock::time_point::max();
        for (const Entry& entry : entries_) next = std::min(next, entry.due);
        if (next == Clock::time_point::max()) {
          wake_.wait(lock);
        } else {
          wake_.wait_until(lock, next);
        }
        continue;
      }
      Entry entry = *due;
      entries_.erase(due);
      running_ = entry.task;
      runningWrite_ = entry.write;
      lock.unlock();
      const bool finished = entry.task->RunOnWorker();
      lock.lock();
      running_ = nullptr;
      runningWrite_ = false;
      if (!finished && Find(entry.task) == entries_.end()) entries_.push_back(Retry(entry));
      idle_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::vector<Entry> entries_;
  StoreTask* running_ = nullptr;
  bool runningWrite_ = false;         // running_ holds acknowledged writes
  std::vector<StoreTask*> borrowed_;  // run by RunWritesHere on another thread
  std::uint64_t requested_ = 0, served_ = 0;
  std::atomic<bool> anyWrites_{false};  // ScheduleWrites was ever called
  std::thread thread_;
};

#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
using Worker = ThreadWorker;
#else
// The browser build without wasm threads: a task runs on the thread that
// schedules it, and one that could not finish runs again at the next
// Schedule or WaitIdle (in a page nobody else locks the stores).
class InlineWorker {
 public:
  void Schedule(StoreTask* task) {
    Forget(task);
    pending_.push_back(task);
    RunPending();
  }
  void ScheduleWrites(StoreTask* task) { Schedule(task); }
  void Cancel(StoreTask* task) { Forget(task); }
  void RunWritesHere() {}  // nothing waits: Schedule ran them
  void WaitIdle() { RunPending(); }

 private:
  void Forget(StoreTask* task) {
    pending_.erase(std::remove(pending_.begin(), pending_.end(), task), pending_.end());
  }
  void RunPending() {
    std::vector<StoreTask*> now;
    now.swap(pending_);
    for (StoreTask* task : now)
      if (!task->RunOnWorker()) pending_.push_back(task);
  }
  std::vector<StoreTask*> pending_;
};
using Worker = InlineWorker;
#endif

std::atomic<Worker*> made{nullptr};

Worker& TheWorker() {
  // Never destroyed: stores may hand it work until the process ends.
  static Worker* worker = [] {
    auto* w = new Worker();
    made.store(w, std::memory_order_release);
    return w;
  }();
  return *worker;
}

/// The worker once a task has been scheduled, else null: a store that never
/// gave it work has nothing to cancel or wait for, and starts no thread for it.
Worker* WorkerIfMade() {
  return made.load(std::memory_order_acquire);
}

}  // namespace

namespace StoreWorker {

void Schedule(StoreTask* task) {
  TheWorker().Schedule(task);
}

void ScheduleWrites(StoreTask* task) {
  TheWorker().ScheduleWrites(task);
}

void Cancel(StoreTask* task) {
  if (Worker* worker = WorkerIfMade()) worker->Cancel(task);
}

void RunWritesHere() {
  if (Worker* worker = WorkerIfMade()) worker->RunWritesHere();
}

void WaitIdle() {
  if (Worker* worker = WorkerIfMade()) worker->WaitIdle();
}

bool OnWorkerThread() {
  return onWorkerThread;
}

UnwaitedCommits::UnwaitedCommits(bool unwaited) : before_(unwaitedCommits) {
  unwaitedCommits = unwaited;
}

UnwaitedCommits::~UnwaitedCommits() {
  unwaitedCommits = before_;
}

bool UnwaitedCommits::Now() {
  return unwaitedCommits;
}

}  // namespace StoreWorker
