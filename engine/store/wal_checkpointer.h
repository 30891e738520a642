#pragma once
// Checkpoints of one store's WAL file on the store worker, never in the
// writer's commit. SQLite's automatic checkpoint would copy the log into the
// database and flush it to disk inside whichever commit passes the limit (a
// frame's write, then taking milliseconds); this turns it off for the
// connection and has the worker run a passive checkpoint, on a connection of
// its own, once the log has grown past a number of pages.
//
// Whether the checkpoint also waits for the writer to pause depends on who
// waits for the writer's commits. A store that commits directly commits in
// its caller's write (a frame's): a checkpoint's disk flush beside that
// writer stalls its appends for milliseconds, so the checkpoint waits until
// the writer has been quiet for a while, and the log of such a writer that
// never pauses grows until it does (or closes). A store that journals its
// writes has them committed by the worker, which marks those commits
// (StoreWorker::UnwaitedCommits): a checkpoint runs between them, on the same
// thread, and holds nobody up, so it waits for no pause and the log stays
// bounded however long the writes go on. Only the commits that a caller
// waits for count against the pause (a journal's replay at open, the last
// writes at close, every write once the journal became unusable), so a store
// whose journal fails falls back to the pause by itself.
//
// The log's restart is the worker's too. The first commit into an empty or
// fully copied log writes a fresh log header and flushes it to disk (SQLite
// does so that old frames can never be replayed after a power cut). So that
// this flush never falls into the writer's commit, the worker keeps a read
// transaction open on a second connection (the pin): while a reader uses the
// log, the writer appends instead of starting over. That holds for a
// journaling store too: the worker's commit holds the store's mutex, which a
// read of the store in a frame may wait for. After a checkpoint that copied
// everything while the writer is quiet (a journaling store's always is, as
// its commits wait on the same thread), the worker starts the log over
// itself with a commit that changes nothing (user_version written back). A
// write that meets the worker's write lock meanwhile waits for it (the
// writer's busy handler knows), instead of being kept in memory only, where
// a kill would lose it; reads never wait. The same happens once as soon as
// the checkpointer starts, so that a store's first write does not create and
// flush a new log either. A program's start may hold those first turns back
// (HoldFirstTurns) until it is under way: a run that ends at once then never
// starts the worker at all. The first turn waits for a pause after the open
// too, until the worker's own commits filled the log.
//
// Threads: created and destroyed on the thread that owns the writer, while
// nothing else uses it; the worker uses only its own connections.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>

#include "engine/store/sqlite_connection.h"
#include "engine/store/store_worker.h"

/// When a store's log is checkpointed.
struct WalCheckpointLimits {
  /// Log pages not yet copied after which a checkpoint is due; also the
  /// size a long log is cut back to. A quarter of SQLite's own default: a
  /// store that journals its writes checkpoints while they go on, so this
  /// bounds its log (1 MB at 4 KiB pages) in a run that never pauses.
  int pagesPerCheckpoint = 256;
  /// How long a writer whose commits a caller waits for must have been quiet.
  std::chrono::milliseconds quiet{100};
};

class WalCheckpointer : public StoreTask {
 public:
  /// Watches the commits of writer, a store connection in WAL mode on path
  /// (it outlives the checkpointer), and sets its busy handler: a busy
  /// timeout set later replaces it. Schedules the first turn on the worker.
  WalCheckpointer(SqliteConnection& writer, std::filesystem::path path,
                  WalCheckpointLimits limits = {});
  /// Cancels a pending checkpoint and gives the writer its hook back.
  ~WalCheckpointer() override;
  WalCheckpointer(const WalCheckpointer&) = delete;
  WalCheckpointer& operator=(const WalCheckpointer&) = delete;

  /// Checkpointers made from now on keep their first turn until
  /// ReleaseFirstTurns (any thread; for a program's start).
  static void HoldFirstTurns();
  /// Schedules the first turns held back, and those of checkpointers made
  /// later at once (the default).
  static void ReleaseFirstTurns();

  bool RunOnWorker() override;
  std::optional<std::chrono::steady_clock::duration> RetryIn() const override;
  /// Checkpoints run so far (each one a passive checkpoint that copied what it could).
  int Checkpoints() const { return checkpoints_.load(); }
  /// Times the worker started the log over.
  int Restarts() const { return restarts_.load(); }

 private:
  static int OnCommit(void* self, sqlite3* db, const char* name, int pages);
  /// The writer met a lock: waits while it is the worker's restart (1: try
  /// again), else fails at once (0), as a busy timeout of 0 does.
  static int OnBusy(void* self, int tries);
  /// Log pages the last checkpoint did not copy (an estimate between checkpoints).
  int Uncopied() const;
  /// No commit that a caller waits for came within the quiet time (nor the
  /// open, until the worker's own commits filled the log).
  bool Quiet() const;
  std::chrono::nanoseconds UntilQuiet() const;
  bool OpenConnections();
  /// Holds a read transaction on pin_ at the log's current end.
  void Pin();
  void Unpin();
  /// Starts the log over when no commit came since commitsBefore. False when it could not.
  bool RestartLog(std::uint64_t commitsBefore);
  bool WriteFirstFrame(std::uint64_t commitsBefore);
  void SetRestarting(bool restarting);

  SqliteConnection& writer_;
  const std::filesystem::path path_;
  const WalCheckpointLimits limits_;
  SqliteConnection own_;  // the worker's checkpoints and restarts, opened on its first turn
  SqliteConnection pin_;  // the worker's read transaction that keeps the writer appending
  bool pinned_ = false;
  bool waitsForQuiet_ = false;      // the last turn ended waiting for the writer's pause
  std::uint64_t commitsAtPin_ = 0;  // the writer's commits when the pin was taken
  std::atomic<bool> scheduled_{false};
  std::atomic<int> pages_{0};              // in the log at the last commit
  std::atomic<int> copied_{0};             // of those, by the last checkpoint
  std::atomic<std::uint64_t> commits_{0};  // of the writer
  std::atomic<std::int64_t> lastWaitedCommitNs_{
      0};                                   // steady clock; of a commit a caller waited for
  std::int64_t openedNs_ = 0;               // steady clock; the checkpointer's start
  std::atomic<bool> openPauseOver_{false};  // the first turn no longer waits for openedNs_
  std::atomic<int> checkpoints_{0};
  std::atomic<int> restarts_{0};
  std::mutex restartMutex_;  // restarting_, for the writer's busy handler
  std::condition_variable restartDone_;
  bool restarting_ = false;  // the worker holds or takes the write lock to start the log over
};
