#pragma once
// A store's writes in the order they were made, in front of its SQLite file.
//
// With a journal (UseJournal; every store file of this process that no other
// process has open): Add stores the write into the store's journal (its
// pages are mapped, see StoreJournal) and returns; the write is then made. It
// survives a kill of the process right after (the next open replays it), and
// reads see it at once. The store worker commits journaled writes to SQLite on
// its own thread, those it finds waiting in one transaction (a batch, at most
// kBatchWrites), and empties the journal once everything in it is committed.
// A batch the store refuses is rolled back and its writes are committed one by
// one, so that a write refused for good is dropped alone, as without a batch.
// Add never waits for that commit: the journal and the list of writes not yet
// committed have a light lock of their own, not the store's mutex that the
// worker holds while it commits. (It may wait for the kernel now and then; see
// StoreJournal.)
//
// Without one (another process owns the journal, it cannot be written, the
// browser build), a write is committed at once when the store can take it and
// kept for the worker to retry when it cannot (the file is locked by another
// connection or process, read-only, or the disk is full). A kept write is
// never dropped while the process lives. A journal that still holds records
// once they are all committed is emptied (or, when it cannot be written,
// moved aside) before a write that is not in it goes into the file; while it
// can be neither, such writes are kept.
//
// Either way one error line tells when the store stops taking writes, one
// line when it takes them again. A store that closes with kept writes gives a
// lock on its file one bounded wait (StoreCloseWait, SQLite's busy timeout)
// and one last attempt; the writes still kept then stay in the journal for the
// next open, or, without one, are lost, logged and counted (LostStoreWrites),
// so that the process can report the run as failed.
//
// Without a journal, a write made on an ordinary thread (the main thread) is
// committed before Add returns, unless writes are already waiting for a retry:
// then it waits behind them. A write made on a thread that queues its writes
// (a service thread that the main thread steps, see
// QueueStoreWritesOnThisThread) is committed by the worker, so no caller
// waits on it, or by the next write of an ordinary thread, which commits it
// first: a kill never keeps a write and loses one acknowledged before it.
// Journaled writes keep that promise by being in their journal before Add
// returns.
//
// Threads: any thread. The store's mutex, given to the queue, guards the
// store's connection; the owner holds it while it reads the file, and reads
// the writes not yet committed through VisitPending (without it).

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/sqlite_connection.h"
#include "engine/store/sqlite_transaction.h"
#include "engine/store/store_journal.h"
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
/// The result a commit gives for a write when a read that tells whether the
/// file holds it already failed with code: one that keeps the write and
/// retries it, since dropping it could lose it and writing it could double it.
int UncheckedWriteError(int code);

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
  /// The store closes with count writes it could not commit, kept in journal for its next open.
  void KeptInJournal(std::size_t count, const std::filesystem::path& journal);
  /// The store's journal cannot be used or written: its writes are committed directly.
  void JournalUnusable(const std::filesystem::path& journal, const std::string& error);
  bool Blocked() const { return blocked_; }

 private:
  std::string source_, name_;
  bool blocked_ = false;
};

template <typename Write>
class StoreWriteQueue : public StoreTask {
 public:
  /// The most journaled writes that the worker commits in one transaction:
  /// a read of the store waits for one batch at most.
  static constexpr std::size_t kBatchWrites = 64;

  /// Writes one write to the store: SQLITE_OK or SQLite's failure.
  using Commit = std::function<int(const Write&)>;
  /// The store's last error text (for the log line).
  using Message = std::function<std::string()>;
  /// Appends write's journal record to record.
  using Encode = std::function<void(const Write&, std::string& record)>;
  /// The write a journal record holds; nothing for a record that is none of this store's.
  using Decode = std::function<std::optional<Write>(std::string_view record)>;
  /// Gives a write what it must carry into the journal (an appended row's id),
  /// in the order the writes are journaled.
  using Stamp = std::function<void(Write&)>;

  /// source and name start and fill its log lines ("store", the file path);
  /// mutex and connection (the store's) outlive the queue; the connection's
  /// lock wait is changed at close only, for the close's wait, and given back.
  StoreWriteQueue(std::mutex& mutex, std::string source, std::string name, Commit commit,
                  Message message, SqliteConnection& connection)
      : mutex_(mutex),
        status_(source, std::move(name)),
        source_(std::move(source)),
        commit_(std::move(commit)),
        message_(std::move(message)),
        connection_(connection) {}
  /// Makes one last attempt at what is still kept (after a bounded wait when
  /// the file is locked); what is still kept then stays in the journal, or
  /// without one is logged and counted as lost.
  ~StoreWriteQueue() override {
    StoreWorker::Cancel(this);
    std::lock_guard lock(mutex_);
    if (!CommitKept() && IsLockedStoreError(lastRefusal_)) CommitAfterWaitingForTheLock();
    std::lock_guard light(pendingMutex_);
    const std::size_t unjournaled = pending_.size() - journaled_;
    if (journaled_ > 0) status_.KeptInJournal(journaled_, journal_->Path());
    if (unjournaled > 0) status_.Lost(unjournaled);
    journal_.reset();  // an empty journal is removed
  }
  StoreWriteQueue(const StoreWriteQueue&) = delete;
  StoreWriteQueue& operator=(const StoreWriteQueue&) = delete;

  /// Puts the journal of storeFile in front of the store: what it holds is
  /// committed (or kept) now, and from then on every write is journaled
  /// before Add returns, stamped first (when stamp is given). Call once,
  /// before the store's first read. False when the store commits its writes
  /// directly (see the overview).
  bool UseJournal(const std::filesystem::path& storeFile, Encode encode, Decode decode,
                  Stamp stamp = {}) {
#if defined(__EMSCRIPTEN__)
    // In the browser a task runs on the thread that schedules it: nothing to gain.
    (void)storeFile, (void)encode, (void)decode, (void)stamp;
    return false;
#else
    StoreJournal::Opened opened = StoreJournal::Open(storeFile, source_.c_str());
    if (opened.status == StoreJournal::Status::Unusable) {
      // Writes of an earlier run that could not be replayed here are still kept.
      opened.records = StoreJournal::Read(storeFile).records;
      // A folder that takes no new file mostly takes no store writes either
      // (SQLite makes its log there): the store's refusal says it, once.
      if (!opened.folderRefuses)
        status_.JournalUnusable(StoreJournal::PathFor(storeFile), opened.error);
    }
    std::lock_guard lock(mutex_);
    {
      std::lock_guard light(pendingMutex_);
      for (const std::string& record : opened.records) {
        if (std::optional<Write> write = decode(record)) pending_.push_back(std::move(*write));
      }
      if (opened.journal) {
        journal_ = std::move(opened.journal);
        journaled_ = pending_.size();
        encode_ = std::move(encode);
        stamp_ = std::move(stamp);
        journaling_.store(journal_->Mapped(), std::memory_order_release);
      }
    }
    if (journal_ && !journal_->Mapped()) status_.JournalUnusable(journal_->Path(), opened.error);
    if (!CommitKept()) StoreWorker::Schedule(this);
    return journaling_.load(std::memory_order_relaxed);
#endif
  }

  /// Calls visit with the writes not in the file yet, oldest first, and
  /// returns what it returns; visit runs under the queue's light lock, so it
  /// copies what it needs and is quick. Any thread: a write leaves the list
  /// only once it is in the file.
  template <typename Visit>
  auto VisitPending(Visit visit) const {
    std::lock_guard light(pendingMutex_);
    return visit(static_cast<const std::deque<Write>&>(pending_));
  }

  /// Adds write behind the kept ones, as the overview says. False when it
  /// was refused for good (with a log line); true when it is made.
  bool Add(Write write) {
    const bool queued = StoreWritesQueuedOnThisThread();
    // What a service thread saved before this write to a store without a
    // journal goes into its file first (nothing to do while none did).
    if (!queued) StoreWorker::RunWritesHere();
    if (journaling_.load(std::memory_order_acquire) && AddToJournal(write)) return true;
    std::lock_guard lock(mutex_);
    {
      std::lock_guard light(pendingMutex_);
      pending_.push_back(std::move(write));
    }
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
    {
      std::lock_guard light(pendingMutex_);
      scheduled_ = false;
    }
    std::unique_lock lock(mutex_);
    const bool wasBlocked = status_.Blocked();
    const std::size_t kept = VisitPending([](const auto& pending) { return pending.size(); });
    // The store's mutex is let go between batches, so that a read of the
    // store waits for one commit at most.
    for (Outcome outcome; (outcome = CommitBatch()) != Outcome::NothingLeft;) {
      if (outcome == Outcome::Refused) return false;
      lock.unlock();
      lock.lock();
    }
    if (wasBlocked) status_.Resumed(kept);
    return true;
  }

 private:
  /// Journals write and keeps it for the worker. False when the store has no
  /// journal (any more): write is then left to the caller.
  bool AddToJournal(Write& write) {
    bool wake = false;
    {
      std::lock_guard light(pendingMutex_);
      if (!journaling_.load(std::memory_order_relaxed)) return false;
      if (stamp_) stamp_(write);
      record_.clear();
      encode_(write, record_);
      std::string error;
      if (!journal_->Append(record_, error)) {
        journaling_.store(false, std::memory_order_release);
        status_.JournalUnusable(journal_->Path(), error);
        return false;
      }
      pending_.push_back(std::move(write));
      ++journaled_;
      wake = !scheduled_;
      scheduled_ = true;
    }
    if (wake) StoreWorker::Schedule(this);
    return true;
  }

  /// The oldest write not committed (journaled: it is in the journal), or
  /// null when there is none, or when the journal must be emptied before it
  /// and cannot be (then blocked says why: the write waits). Under the
  /// store's mutex (only its holder pops).
  const Write* Oldest(bool& journaled, std::string& blocked) {
    std::lock_guard light(pendingMutex_);
    journaled = journaled_ > 0;
    // Once every journaled write is committed the journal is emptied, and
    // before a write that is not in it goes into the file: a replay at the
    // next open would put the journal's old values back over it.
    if (journaled_ == 0 && journal_ && journal_->HoldsRecords()) {
      std::string error;
      if (!journal_->Empty(error) && !pending_.empty()) {
        blocked = std::move(error);
        return nullptr;
      }
    }
    return pending_.empty() ? nullptr : &pending_.front();
  }

  /// Forgets the oldest count writes; true when they were all there were.
  bool PopOldest(std::size_t count = 1) {
    std::lock_guard light(pendingMutex_);
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count));
    journaled_ -= std::min(journaled_, count);
    return pending_.empty();
  }

  enum class Outcome { NothingLeft, Done, Refused };

  /// Commits the oldest kept write, or drops it for good when it can never
  /// succeed (Done); Refused when the store refused it for now. Under the
  /// store's mutex.
  Outcome CommitOldest() {
    // The oldest write stays where it is while it commits: a write added
    // meanwhile goes behind it without moving it.
    bool journaled = false;
    std::string blocked;
    const Write* oldest = Oldest(journaled, blocked);
    if (!blocked.empty()) {
      lastRefusal_ = SQLITE_READONLY;
      status_.Refused(SQLITE_READONLY, blocked);
      return Outcome::Refused;
    }
    if (oldest == nullptr) return Outcome::NothingLeft;
    // Nobody waits for the worker's commit of a journaled write.
    const StoreWorker::UnwaitedCommits unwaited(journaled && StoreWorker::OnWorkerThread());
    const int code = commit_(*oldest);
    if (code == SQLITE_OK || code == SQLITE_DONE) {
      PopOldest();
      return Outcome::Done;
    }
    if (IsRetryableStoreError(code)) {
      lastRefusal_ = code;
      status_.Refused(code, message_());
      return Outcome::Refused;
    }
    status_.Dropped(message_());
    droppedLast_ = PopOldest();
    return Outcome::Done;
  }

  /// Commits the oldest journaled writes, up to kBatchWrites, in one
  /// transaction (Done), as CommitOldest does with fewer than two. A batch
  /// the store refuses is rolled back, and its writes are committed one by
  /// one: Refused when the store refused one of those for now. Under the
  /// store's mutex.
  Outcome CommitBatch() {
    batch_.clear();
    {
      std::lock_guard light(pendingMutex_);
      // Writes added meanwhile go behind these without moving them.
      for (std::size_t i = 0; i < std::min(journaled_, kBatchWrites); ++i) {
        batch_.push_back(&pending_[i]);
      }
    }
    if (batch_.size() < 2) return CommitOldest();
    if (!batchTransaction_.Ok()) batchTransaction_ = SqliteTransaction(connection_.Get());
    // Nobody waits for the worker's commit of journaled writes.
    const StoreWorker::UnwaitedCommits unwaited(StoreWorker::OnWorkerThread());
    int code = batchTransaction_.Begin();
    for (const Write* write : batch_) {
      if (code != SQLITE_OK) break;
      code = commit_(*write);
      if (code == SQLITE_DONE) code = SQLITE_OK;
    }
    if (code == SQLITE_OK) code = batchTransaction_.Commit();
    if (code == SQLITE_OK) {
      PopOldest(batch_.size());
      return Outcome::Done;
    }
    batchTransaction_.Rollback();
    for (std::size_t i = 0; i < batch_.size(); ++i) {
      if (CommitOldest() == Outcome::Refused) return Outcome::Refused;
    }
    return Outcome::Done;
  }

  /// Commits kept writes in order. False when the store refused one for now.
  bool CommitKept() {
    droppedLast_ = false;
    for (Outcome outcome; (outcome = CommitOldest()) != Outcome::NothingLeft;) {
      if (outcome == Outcome::Refused) return false;
    }
    return true;
  }

  /// At close only: the connection waits a bounded time for the lock, once,
  /// and then waits as it did before (a checkpointer's busy handler stays).
  void CommitAfterWaitingForTheLock() {
    const std::chrono::milliseconds wait = StoreCloseWait();
    if (wait <= std::chrono::milliseconds::zero()) return;
    status_.WaitingAtClose(VisitPending([](const auto& pending) { return pending.size(); }), wait);
    const SqliteConnection::BusyWait before = connection_.Busy();
    connection_.SetBusyTimeout(wait);
    CommitKept();
    connection_.SetBusy(before);
  }

  std::mutex& mutex_;
  StoreWriteStatus status_;
  std::string source_;
  Commit commit_;
  Message message_;
  SqliteConnection& connection_;
  int lastRefusal_ = SQLITE_OK;         // the code of the last write refused for now
  SqliteTransaction batchTransaction_;  // on connection_, made at the first batch
  std::vector<const Write*> batch_;     // the writes of the batch being committed
  bool droppedLast_ = false;            // the newest write was refused for good

  // Under pendingMutex_, the light lock that Add takes.
  mutable std::mutex pendingMutex_;
  std::deque<Write> pending_;
  std::size_t journaled_ = 0;  // the oldest pending writes that are in the journal
  std::unique_ptr<StoreJournal> journal_;
  Encode encode_;
  Stamp stamp_;
  std::string record_;      // the record being journaled, kept for its capacity
  bool scheduled_ = false;  // the worker has been asked to commit and has not started yet
  std::atomic<bool> journaling_{false};  // Add appends to journal_
};
