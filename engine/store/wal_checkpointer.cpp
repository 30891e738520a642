#include "engine/store/wal_checkpointer.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

/// Opens path for the worker; never folds the log in at close (the writer's job).
SqliteConnection OpenForWorker(const std::filesystem::path& path) {
  std::string error;
  int code = SQLITE_OK;
  SqliteConnection connection = SqliteConnection::Open(path, SQLITE_OPEN_READWRITE, error, code);
  if (!connection) return connection;
  sqlite3_db_config(connection.Get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // A connection uses the log only once it has read the file: until then a
  // checkpoint on it does nothing.
  connection.QueryInt("PRAGMA user_version", code);
  if (code != SQLITE_OK) connection.Close();
  return connection;
}

/// The checkpointers whose first turn waits for ReleaseFirstTurns.
struct HeldFirstTurns {
  std::mutex mutex;
  bool holding = false;
  std::vector<WalCheckpointer*> held;

  /// Never destroyed, as the worker is not: a store kept in a static may
  /// close while the process ends.
  static HeldFirstTurns& Get() {
    static auto* turns = new HeldFirstTurns;
    return *turns;
  }
  /// True when checkpointer is to wait (it is then held).
  bool Hold(WalCheckpointer* checkpointer) {
    std::lock_guard lock(mutex);
    if (holding) held.push_back(checkpointer);
    return holding;
  }
  void Forget(WalCheckpointer* checkpointer) {
    std::lock_guard lock(mutex);
    held.erase(std::remove(held.begin(), held.end(), checkpointer), held.end());
  }
};

}  // namespace

void WalCheckpointer::HoldFirstTurns() {
  HeldFirstTurns& turns = HeldFirstTurns::Get();
  std::lock_guard lock(turns.mutex);
  turns.holding = true;
}

void WalCheckpointer::ReleaseFirstTurns() {
  HeldFirstTurns& turns = HeldFirstTurns::Get();
  std::lock_guard lock(turns.mutex);
  turns.holding = false;
  // Under the lock: a held checkpointer being destroyed waits in Forget.
  for (WalCheckpointer* checkpointer : turns.held) StoreWorker::Schedule(checkpointer);
  turns.held.clear();
}

WalCheckpointer::WalCheckpointer(SqliteConnection& writer, std::filesystem::path path,
                                 WalCheckpointLimits limits)
    : writer_(writer), path_(std::move(path)), limits_(limits) {
  // Replaces SQLite's automatic checkpoint, which is itself a WAL hook.
  sqlite3_wal_hook(writer_.Get(), &WalCheckpointer::OnCommit, this);
  writer_.SetBusyHandler(&WalCheckpointer::OnBusy, this);
  // The first connection to open a fresh log recovers it, holding the write
  // lock: the writer does it now, so that the worker's connections never
  // turn a write away meanwhile (and the first write does not open the log).
  int code = SQLITE_OK;
  writer_.QueryInt("PRAGMA user_version", code);
  // The first turn, which starts the log over (a write and a flush), waits
  // for the writer's first pause too: a run that ends at once (a refused
  // replay, one frame) neither changes its stores nor waits for that flush.
  openedNs_ = NowNs();
  if (!HeldFirstTurns::Get().Hold(this)) StoreWorker::Schedule(this);
}

WalCheckpointer::~WalCheckpointer() {
  sqlite3_wal_hook(writer_.Get(), nullptr, nullptr);
  HeldFirstTurns::Get().Forget(this);
  StoreWorker::Cancel(this);
  writer_.SetBusyHandler(nullptr, nullptr);
}

int WalCheckpointer::OnBusy(void* self, int) {
  auto* checkpointer = static_cast<WalCheckpointer*>(self);
  std::unique_lock lock(checkpointer->restartMutex_);
  if (!checkpointer->restarting_) return 0;
  checkpointer->restartDone_.wait(lock, [&] { return !checkpointer->restarting_; });
  return 1;
}

void WalCheckpointer::SetRestarting(bool restarting) {
  {
    std::lock_guard lock(restartMutex_);
    restarting_ = restarting;
  }
  if (!restarting) restartDone_.notify_all();
}

int WalCheckpointer::OnCommit(void* self, sqlite3*, const char*, int pages) {
  auto* checkpointer = static_cast<WalCheckpointer*>(self);
  checkpointer->pages_ = pages;
  const bool unwaited = StoreWorker::UnwaitedCommits::Now();
  if (!unwaited) checkpointer->lastWaitedCommitNs_ = NowNs();
  ++checkpointer->commits_;
  if (checkpointer->Uncopied() < checkpointer->limits_.pagesPerCheckpoint) return SQLITE_OK;
  // The worker's own commits filled the log: the run is under way.
  if (unwaited) checkpointer->openPauseOver_ = true;
  if (!checkpointer->scheduled_.exchange(true)) StoreWorker::Schedule(checkpointer);
  return SQLITE_OK;
}

int WalCheckpointer::Uncopied() const {
  const int pages = pages_;
  const int copied = copied_;
  return pages >= copied ? pages - copied : pages;  // a log started over by another process
}

bool WalCheckpointer::Quiet() const {
  return UntilQuiet() == std::chrono::nanoseconds::zero();
}

std::chrono::nanoseconds WalCheckpointer::UntilQuiet() const {
  const std::int64_t quietNs = std::chrono::nanoseconds(limits_.quiet).count();
  std::int64_t since = lastWaitedCommitNs_;
  if (!openPauseOver_) since = std::max(since, openedNs_);
  return std::chrono::nanoseconds(std::max<std::int64_t>(0, since + quietNs - NowNs()));
}

std::optional<std::chrono::steady_clock::duration> WalCheckpointer::RetryIn() const {
  if (!waitsForQuiet_) return std::nullopt;
  return UntilQuiet() + std::chrono::milliseconds(1);
}

bool WalCheckpointer::RunOnWorker() {
  // Another try when the writer would have been quiet long enough.
  waitsForQuiet_ = true;
  if (!Quiet()) return false;
  scheduled_ = false;
  if (!OpenConnections()) return true;  // the next commit past the limit tries again
  const std::uint64_t commitsBefore = commits_;
  // The writer's frames since the pin lie past its mark, which no checkpoint
  // passes: the pin moves to the log's end. Only then: a pin taken on a fully
  // copied log reads the database file alone and holds nobody back. (While
  // frames wait past the mark, the writer cannot start the log over between
  // Unpin and Pin either.)
  if (!pinned_ || commits_ != commitsAtPin_) {
    Unpin();
    Pin();
  }
  int logged = 0;
  int copied = 0;
  // Passive: copies what no reader still needs and never waits for a lock.
  const int code =
      sqlite3_wal_checkpoint_v2(own_.Get(), "main", SQLITE_CHECKPOINT_PASSIVE, &logged, &copied);
  if (code != SQLITE_OK) return true;
  ++checkpoints_;
  copied_ = copied;
  // A writer that is not quiet would wait for the restart's flush; a log
  // that holds little more than the last restart's frame is not worth one.
  const bool worthRestarting = logged == 0 || logged >= limits_.pagesPerCheckpoint;
  if (copied != logged || !worthRestarting) return true;
  // Until the log is started over, again at the writer's next pause.
  if (!Quiet()) return false;
  if (RestartLog(commitsBefore)) return true;
  // Unless another process holds the write lock: then after the worker's growing pause.
  waitsForQuiet_ = commits_ != commitsBefore;
  return false;
}

bool WalCheckpointer::OpenConnections() {
  if (!own_) {
    own_ = OpenForWorker(path_);
    // The restart's commit is in the log before it returns, like the
    // writer's, and cuts a log that a long run of writes grew back to the
    // size that a checkpoint's worth of pages needs.
    int code = SQLITE_OK;
    const std::int64_t pageSize = own_ ? own_.QueryInt("PRAGMA page_size", code) : 0;
    const std::string setUp = "PRAGMA synchronous = NORMAL; PRAGMA journal_size_limit = " +
                              std::to_string(pageSize * limits_.pagesPerCheckpoint);
    if (own_ && (code != SQLITE_OK || own_.Exec(setUp) != SQLITE_OK)) own_.Close();
    // A file this process may only read cannot be checkpointed.
    if (own_ && sqlite3_db_readonly(own_.Get(), "main") != 0) own_.Close();
  }
  if (own_ && !pin_) pin_ = OpenForWorker(path_);
  return static_cast<bool>(own_);
}

void WalCheckpointer::Pin() {
  if (!pin_ || pinned_) return;
  int code = pin_.Exec("BEGIN");
  if (code == SQLITE_OK) pin_.QueryInt("PRAGMA schema_version", code);
  pinned_ = code == SQLITE_OK;
  if (!pinned_) pin_.Exec("ROLLBACK");
  // Read after the pin's snapshot: a commit in between counts as seen, so
  // the pin is never moved onto a log that is copied to its end.
  commitsAtPin_ = commits_;
}

void WalCheckpointer::Unpin() {
  if (!pinned_) return;
  pin_.Exec("COMMIT");
  pinned_ = false;
}

bool WalCheckpointer::RestartLog(std::uint64_t commitsBefore) {
  SetRestarting(true);
  const bool restarted = WriteFirstFrame(commitsBefore);
  SetRestarting(false);
  Pin();
  return restarted;
}

bool WalCheckpointer::WriteFirstFrame(std::uint64_t commitsBefore) {
  // Another process may hold the write lock: then the pin stays, and the
  // writer keeps appending until a later turn starts the log over.
  int code = own_.Exec("BEGIN IMMEDIATE");
  if (code != SQLITE_OK) return false;
  // The writer cannot commit now: the same count means every frame is copied.
  if (commits_ != commitsBefore) {
    own_.Exec("ROLLBACK");
    return false;
  }
  const std::int64_t version = own_.QueryInt("PRAGMA user_version", code);
  Unpin();
  // The first frame of a fresh log: its header and the header's flush.
  if (code == SQLITE_OK) code = own_.Exec("PRAGMA user_version = " + std::to_string(version));
  if (code == SQLITE_OK) code = own_.Exec("COMMIT");
  if (code != SQLITE_OK) {
    own_.Exec("ROLLBACK");
    return false;
  }
  ++restarts_;
  pages_ = 0;
  copied_ = 0;
  return true;
}
