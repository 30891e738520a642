#include "engine/store/wal_checkpointer.h"

#include <chrono>
#include <string>

WalCheckpointer::WalCheckpointer(SqliteConnection& writer, std::filesystem::path path)
    : writer_(writer), path_(std::move(path)) {
  // Replaces SQLite's automatic checkpoint, which is itself a WAL hook.
  sqlite3_wal_hook(writer_.Get(), &WalCheckpointer::OnCommit, this);
}

WalCheckpointer::~WalCheckpointer() {
  sqlite3_wal_hook(writer_.Get(), nullptr, nullptr);
  StoreWorker::Cancel(this);
}

namespace {
std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

int WalCheckpointer::OnCommit(void* self, sqlite3*, const char*, int pages) {
  auto* checkpointer = static_cast<WalCheckpointer*>(self);
  checkpointer->pages_ = pages;
  checkpointer->lastCommitNs_ = NowNs();
  if (pages >= kPagesForcingCheckpoint) {
    StoreWorker::Schedule(checkpointer);  // at once, also when it waits for a pause
  } else if (pages >= kPagesPerCheckpoint && !checkpointer->scheduled_.exchange(true)) {
    StoreWorker::Schedule(checkpointer);
  }
  return SQLITE_OK;
}

bool WalCheckpointer::RunOnWorker() {
  const bool quiet = NowNs() - lastCommitNs_ >= std::int64_t{kQuietMs} * 1000000;
  if (!quiet && pages_ < kPagesForcingCheckpoint) return false;  // again after a pause
  scheduled_ = false;
  if (!own_) {
    std::string error;
    int code = SQLITE_OK;
    own_ = SqliteConnection::Open(path_, SQLITE_OPEN_READWRITE, error, code);
    if (!own_) return true;  // the next commit past the limit tries again
    // Folding the log in when the writer is already gone is the writer's job.
    sqlite3_db_config(own_.Get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  }
  // Passive: copies what no reader still needs and never waits for a lock.
  if (sqlite3_wal_checkpoint_v2(own_.Get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) ==
      SQLITE_OK) {
    ++checkpoints_;
  }
  return true;
}
