#pragma once
// A store's writes in the order they were made, committed at once when the
// store can take them and kept for the store worker to retry when it cannot
// (the file is locked by another connection or process, read-only, or the
// disk is full). A kept write is never dropped while the process lives; it is
// in the file once the store can be written again. One error line tells when
// the store stops taking writes, one line when it takes them again.
//
// A store that closes with kept writes gives a lock on its file one bounded
// wait (StoreCloseWait, SQLite's busy timeout) and one last attempt; the
// writes still kept then are lost, logged and counted (LostStoreWrites), so
// that the process can report the run as failed.
//
// A write made on an ordinary thread (the main thread) is committed before
// Add returns, unless writes are already waiting for a retry: then it waits
// behind them. A write made on a thread that queues its writes (a service
// thread that the main thread steps, see QueueStoreWritesOnThisThread) is
// committed by the worker, so no caller waits on it, or by the next write of
// an ordinary thread, which commits it first: a kill never keeps a write and
// loses one acknowledged before it.
//
// Threads: any thread. The store's mutex, given to the queue, guards the
// store's connection and the queue; the owner holds it while it reads the
// store or looks at Pending().

#include <sqlite3.h>

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "engine/store/sqlite_connection.h"
#include "engine/store/store_worker.h"

/// Makes the writes of the calling thread go through the store worker (or,
/// with false, be committed by the call again).
void QueueStoreWritesOnThisThread(bool queue = true);
/// True on a thread that called QueueStoreWritesOnThisThread.
bool StoreWritesQueuedOnThisThread();
/// True for SQLite results after which the same write may succeed later.
bool IsRetryableStoreError(int code);
/// True for SQLite results that mean another connection holds the file's lock.
bool IsLockedStoreError(int code);

/// How long a store closing with kept writes waits once for its file's lock
/// (default 2 s; tests set it short). Any thread.
void SetStoreCloseWait(std::chrono::milliseconds wait);
std::chrono::milliseconds StoreCloseWait();
/// Writes that the stores of this process closed with and could not save.
std::size_t LostStoreWrites();

/// Reports the moments a store stops and starts taking writes (one line each).
class StoreWriteStatus {
 public:
  StoreWriteStatus(std::string source, std::string name);
  /// The store refused a write with code; logs once until it takes writes again.
  void Refused(int code, const std::string& message);
  /// Writes go through again after kept ones were saved.
  void Resumed(std::size_t saved);
  /// A write that can never succeed was dropped.
  void Dropped(const std::string& message);
  /// The store closes with count writes while its file is locked, and waits for it.
  void WaitingAtClose(std::size_t count, std::chrono::milliseconds wait);
  /// The store closes with writes it could not save (counted in LostStoreWrites).
  void Lost(std::size_t count);
  bool Blocked() const { return blocked_; }

 private:
  std::string source_, name_;
  bool blocked_ = false;
};

template <typename Write>
class StoreWriteQueue : public StoreTask {
 public:
  /// Writes one write to the store: SQLITE_OK or SQLite's failure.
  using Commit = std::function<int(const Write&)>;
  /// The store's last error text (for the log line).
  using Message = std::function<std::string()>;

  /// source and name start and fill its log lines ("store", the file path);
  /// mutex and connection (the store's) outlive the queue; the connection's
  /// lock wait is changed at close only, for the close's wait, and given back.
  StoreWriteQueue(std::mutex& mutex, std::string source, std::string name, Commit commit,
                  Message message, SqliteConnection& connection)
      : mutex_(mutex),
        status_(std::move(source), std::move(name)),
        commit_(std::move(commit)),
        message_(std::move(message)),
        connection_(connection) {}
  /// Makes one last attempt at what is still kept (after a bounded wait when
  /// the file is locked) and logs and counts what is lost.
  ~StoreWriteQueue() override {
    StoreWorker::Cancel(this);
    std::lock_guard lock(mutex_);
    if (!CommitKept() && IsLockedStoreError(lastRefusal_)) CommitAfterWaitingForTheLock();
    if (!pending_.empty()) status_.Lost(pending_.size());
  }
  StoreWriteQueue(const StoreWriteQueue&) = delete;
  StoreWriteQueue& operator=(const StoreWriteQueue&) = delete;

  /// Writes not in the file yet, oldest first. Under the store's mutex.
  const std::deque<Write>& Pending() const { return pending_; }

  /// Adds write behind the kept ones and commits as the overview says. False
  /// when it was refused for good (with a log line); true when it is in the
  /// file or kept.
  bool Add(Write write) {
    const bool queued = StoreWritesQueuedOnThisThread();
    // What a service thread saved before this write goes into the files first.
    if (!queued) StoreWorker::RunWritesHere();
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(write));
    if (queued && !status_.Blocked()) {
      StoreWorker::ScheduleWrites(this);
      return true;
    }
    if (queued || status_.Blocked()) {
      StoreWorker::Schedule(this);
      return true;
    }
    if (!CommitKept()) StoreWorker::Schedule(this);
    return !droppedLast_;
  }

  bool RunOnWorker() override {
    std::lock_guard lock(mutex_);
    const bool wasBlocked = status_.Blocked();
    const std::size_t kept = pending_.size();
    if (!CommitKept()) return false;
    if (wasBlocked) status_.Resumed(kept);
    return true;
  }

 private:
  /// Commits kept writes in order. False when the store refused one for now.
  bool CommitKept() {
    droppedLast_ = false;
    while (!pending_.empty()) {
      const int code = commit_(pending_.front());
      if (code == SQLITE_OK || code == SQLITE_DONE) {
        pending_.pop_front();
        continue;
      }
      if (IsRetryableStoreError(code)) {
        lastRefusal_ = code;
        status_.Refused(code, message_());
        return false;
      }
      status_.Dropped(message_());
      droppedLast_ = pending_.size() == 1;
      pending_.pop_front();
    }
    return true;
  }

  /// At close only: the connection waits a bounded time for the lock, once,
  /// and then waits as it did before (a checkpointer's busy handler stays).
  void CommitAfterWaitingForTheLock() {
    const std::chrono::milliseconds wait = StoreCloseWait();
    if (wait <= std::chrono::milliseconds::zero()) return;
    status_.WaitingAtClose(pending_.size(), wait);
    const SqliteConnection::BusyWait before = connection_.Busy();
    connection_.SetBusyTimeout(wait);
    CommitKept();
    connection_.SetBusy(before);
  }

  std::mutex& mutex_;
  StoreWriteStatus status_;
  Commit commit_;
  Message message_;
  SqliteConnection& connection_;
  std::deque<Write> pending_;
  int lastRefusal_ = SQLITE_OK;  // the code of the last write refused for now
  bool droppedLast_ = false;     // the newest write was refused for good
};
