#pragma once
// The stores' background thread ("store"): the work that must never run in a
// frame (WAL checkpoints, which flush to disk, and writes that found their
// store locked or read-only and wait to be retried).
//
// A task is scheduled by the thread that finds work for it and run on the
// worker; a task that cannot finish now (its store is still locked) is run
// again after a pause that grows from 50 ms to 1 s, or when it says.
//
// Threads: every function may be called from any thread except
// from a task. A task's owner cancels it before it is destroyed.

#include <chrono>
#include <optional>

/// Work that a store hands to the worker.
class StoreTask {
 public:
  virtual ~StoreTask() = default;
  /// Runs on the worker. False when it could not finish and wants another try later.
  virtual bool RunOnWorker() = 0;
  /// Asked right after RunOnWorker returned false, on the same thread: how
  /// long until the next try, when the task knows better than the growing pause.
  virtual std::optional<std::chrono::steady_clock::duration> RetryIn() const {
    return std::nullopt;
  }
};

namespace StoreWorker {

/// Runs task on the worker as soon as possible (once, however often it is
/// scheduled before it runs). A task waiting for a retry runs at once.
void Schedule(StoreTask* task);
/// Schedule for a task holding writes that their callers were told are made
/// but that are in no journal (a service thread's to a store without one, see
/// QueueStoreWritesOnThisThread): RunWritesHere commits them before a later
/// write of another thread.
void ScheduleWrites(StoreTask* task);
/// Runs the tasks given to ScheduleWrites that the worker has not run yet on
/// the calling thread, and waits for one the worker runs now. A write made
/// after this call lands in the files after every write acknowledged before
/// it, so a kill never keeps a later write and loses an earlier one. Costs
/// one atomic load while no task was ever given to ScheduleWrites (every
/// store journals its writes). Call it holding no store's lock.
void RunWritesHere();
/// Forgets task; waits while it runs. After this the worker never calls it.
void Cancel(StoreTask* task);
/// Runs every scheduled task now, those waiting for a retry too, and returns
/// once each has had its turn: its work is done, or it found its store
/// still blocked.
void WaitIdle();

/// True on the worker's own thread.
bool OnWorkerThread();

/// Marks, while it lives, the commits that the calling thread makes as
/// writes no caller waits for (journaled writes that the worker commits):
/// a checkpoint may run between them without holding anybody up.
class UnwaitedCommits {
 public:
  explicit UnwaitedCommits(bool unwaited = true);
  ~UnwaitedCommits();
  UnwaitedCommits(const UnwaitedCommits&) = delete;
  UnwaitedCommits& operator=(const UnwaitedCommits&) = delete;
  /// True inside an UnwaitedCommits(true) on the calling thread.
  static bool Now();

 private:
  bool before_;
};

}  // namespace StoreWorker
