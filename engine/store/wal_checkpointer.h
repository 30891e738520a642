#pragma once
// Checkpoints of one store's WAL file on the store worker, never in the
// writer's commit. SQLite's automatic checkpoint would copy the log into the
// database and flush it to disk inside whichever commit passes the limit (a
// frame's write, then taking milliseconds); this turns it off for the
// connection and has the worker run a passive checkpoint, on a connection of
// its own, once the log has grown past a number of pages and the writer has
// paused. The pause matters: a disk flush beside a running writer still
// slows the writer's appends, so the worker waits for a quiet moment unless
// the log has grown very long.
//
// Threads: created and destroyed on the thread that owns the store's
// connection; the worker uses only its own connection.

#include <atomic>
#include <cstdint>
#include <filesystem>

#include "engine/store/sqlite_connection.h"
#include "engine/store/store_worker.h"

class WalCheckpointer : public StoreTask {
 public:
  /// Log pages after which a checkpoint is due (SQLite's own default).
  static constexpr int kPagesPerCheckpoint = 1000;
  /// Log pages after which it runs without waiting for a pause (32 MB).
  static constexpr int kPagesForcingCheckpoint = 8000;
  /// How long the writer must have been quiet, in milliseconds.
  static constexpr int kQuietMs = 100;

  /// Watches the commits of writer, a store connection in WAL mode on path.
  WalCheckpointer(SqliteConnection& writer, std::filesystem::path path);
  /// Cancels a pending checkpoint and gives the writer its hook back.
  ~WalCheckpointer() override;
  WalCheckpointer(const WalCheckpointer&) = delete;
  WalCheckpointer& operator=(const WalCheckpointer&) = delete;

  bool RunOnWorker() override;
  /// Checkpoints run so far (each one a passive checkpoint that copied what it could).
  int Checkpoints() const { return checkpoints_.load(); }

 private:
  static int OnCommit(void* self, sqlite3* db, const char* name, int pages);

  SqliteConnection& writer_;
  const std::filesystem::path path_;
  SqliteConnection own_;  // the worker's connection, opened on its first checkpoint
  std::atomic<bool> scheduled_{false};
  std::atomic<int> pages_{0};                  // in the log at the last commit
  std::atomic<std::int64_t> lastCommitNs_{0};  // steady clock
  std::atomic<int> checkpoints_{0};
};
