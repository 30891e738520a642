#include "engine/store/store_write_queue.h"

#include "engine/log/log.h"

namespace {
thread_local bool queuesStoreWrites = false;
}  // namespace

void QueueStoreWritesOnThisThread() {
  queuesStoreWrites = true;
}

bool StoreWritesQueuedOnThisThread() {
  return queuesStoreWrites;
}

bool IsRetryableStoreError(int code) {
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

StoreWriteStatus::StoreWriteStatus(std::string source, std::string name)
    : source_(std::move(source)), name_(std::move(name)) {}

void StoreWriteStatus::Refused(int code, const std::string& message) {
  if (blocked_) return;
  blocked_ = true;
  const bool locked = (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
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

void StoreWriteStatus::Lost(std::size_t count) {
  Debug::LogError(source_ + ": " + name_ + " closes with " + std::to_string(count) +
                  " writes it could not save");
}
