/*
 * Sorts SQLite results into retry or drop, keeps the settings and the loss count that every queue
 * in the process shares, and words the log lines. A queue passes a failed commit's code to
 * IsRetryableStoreError: true keeps the write and leads to Refused, false leads to Dropped. The
 * blocked flag is more than log state: while it is set, a write that is not journaled waits behind
 * the kept ones instead of being committed by Add.
 */
#include "engine/store/store_write_queue.h"

#include <atomic>

#include "engine/log/log.h"

namespace {
thread_local bool queuesStoreWrites = false;
std::atomic<std::chrono::milliseconds::rep> closeWaitMs{2000};
std::atomic<std::size_t> lostWrites{0};
}  // namespace

void QueueStoreWritesOnThisThread(bool queue) {
  queuesStoreWrites = queue;
}

bool StoreWritesQueuedOnThisThread() {
  return queuesStoreWrites;
}

bool IsRetryableStoreError(int code) {
  // The low byte is the primary code, so extended results match too: SQLITE_BUSY_SNAPSHOT is 517,
  // and 517 & 0xff is 5, SQLITE_BUSY.
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_PROTOCOL:
    case SQLITE_PERM:
      return true;
    default:
      return false;
  }
}

bool IsLockedStoreError(int code) {
  return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

int UncheckedWriteError(int code) {
  // SQLITE_CORRUPT, for one, would get the write dropped; SQLITE_IOERR_READ masks to SQLITE_IOERR,
  // which keeps it.
  return IsRetryableStoreError(code) ? code : SQLITE_IOERR_READ;
}

void SetStoreCloseWait(std::chrono::milliseconds wait) {
  // Zero or less makes a closing store skip the wait and its last attempt.
  closeWaitMs = wait.count();
}

std::chrono::milliseconds StoreCloseWait() {
  return std::chrono::milliseconds(closeWaitMs.load());
}

std::size_t LostStoreWrites() {
  return lostWrites.load();
}

StoreWriteStatus::StoreWriteStatus(std::string source, std::string name)
    : source_(std::move(source)), name_(std::move(name)) {}

void StoreWriteStatus::Refused(int code, const std::string& message) {
  // The worker's repeated retries end here, so one blockage logs one line.
  if (blocked_) return;
  blocked_ = true;
  const bool locked = IsLockedStoreError(code);
  Debug::LogError(source_ + ": " + name_ + (locked ? " is locked" : " cannot be written") + " (" +
                  message + "); writes are kept and retried until it can be written");
}

void StoreWriteStatus::Resumed(std::size_t saved) {
  blocked_ = false;
  Debug::Log(source_ + ": " + name_ + " can be written again; " + std::to_string(saved) +
             " kept writes saved");
}

void StoreWriteStatus::Dropped(const std::string& message) {
  Debug::LogError(source_ + ": a write to " + name_ + " failed and is dropped: " + message);
}

void StoreWriteStatus::WaitingAtClose(std::size_t count, std::chrono::milliseconds wait) {
  Debug::Log(source_ + ": " + name_ + " is still locked at close; waiting up to " +
             std::to_string(wait.count()) + " ms to save its " + std::to_string(count) +
             " kept writes");
}

void StoreWriteStatus::Lost(std::size_t count) {
  // Atomic because stores guarded by different mutexes add to it.
  lostWrites += count;
  Debug::LogError(source_ + ": " + name_ + " closes with " + std::to_string(count) +
                  " writes it could not save");
}

void StoreWriteStatus::KeptInJournal(std::size_t count, const std::filesystem::path& journal) {
  Debug::Log(source_ + ": " + name_ + " closes with " + std::to_string(count) +
             " writes it could not commit yet; they stay in " + journal.string() +
             " for its next open");
}

void StoreWriteStatus::JournalUnusable(const std::filesystem::path& journal,
                                       const std::string& error) {
  // AddToJournal calls this holding the queue's light lock, so it must not call back into the
  // queue.
  Debug::LogError(source_ + ": cannot use the write journal " + journal.string() + " (" + error +
                  "); writes to " + name_ + " are committed directly");
}
