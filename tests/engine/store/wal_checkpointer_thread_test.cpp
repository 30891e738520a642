// The store worker's checkpoints of a store's log: they copy the log into the
// database file, the worker (never the writer) starts the log over, and
// neither runs beside a writer that does not pause while a caller waits for
// its commits. The worker's own commits of journaled writes need no pause.

#include "engine/store/wal_checkpointer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/store/persistent_store.h"
#include "engine/store/sqlite_statement.h"
#include "engine/store/store_file.h"
#include "engine/store/store_worker.h"
#include "testing/busy_store_worker.h"
#include "testing/temp_dir.h"

namespace {

constexpr StoreFormat kFormat{
    .source = "test",
    .notThisStore = "not a test store",
    .applicationId = 0x54455354,
    .schemaVersion = 3,
    .schema = "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID",
};

/// Frames in the log of the store at path, from the header of its "-shm" file.
std::uint32_t LogFrames(const std::filesystem::path& path) {
  std::ifstream shm(path.string() + "-shm", std::ios::binary);
  char header[20] = {};
  shm.read(header, sizeof header);
  std::uint32_t frames = 0;
  std::memcpy(&frames, header + 16, sizeof frames);  // the index header's mxFrame
  return frames;
}

/// Rows of the database file alone (a copy of it without its log).
std::int64_t RowsInDatabaseFile(const TempDir& dir, const std::filesystem::path& path) {
  const auto copy = dir / "copy.db";
  std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
  std::string error;
  int code = SQLITE_OK;
  SqliteConnection db = SqliteConnection::Open(copy, SQLITE_OPEN_READONLY, error, code);
  return db ? db.QueryInt("SELECT count(*) FROM kv", code) : -1;
}

/// Runs work once on the store worker, its commits marked as a journaling
/// store's worker marks its own (a later turn, which WaitIdle may give it,
/// does nothing).
class UnwaitedWorkerWrites : public StoreTask {
 public:
  explicit UnwaitedWorkerWrites(std::function<void()> work) : work_(std::move(work)) {
    StoreWorker::Schedule(this);
  }
  ~UnwaitedWorkerWrites() override { StoreWorker::Cancel(this); }
  bool RunOnWorker() override {
    const StoreWorker::UnwaitedCommits unwaited;
    if (work_) std::exchange(work_, nullptr)();
    return true;
  }

 private:
  std::function<void()> work_;  // on the worker once scheduled
};

/// A store connection, written by the test's thread, and its checkpointer.
class WalCheckpointerThreads : public ::testing::Test {
 protected:
  void Open(WalCheckpointLimits limits) {
    StoreFile file = OpenStoreFile(path_, kFormat);
    ASSERT_TRUE(file.connection) << file.error;
    db_ = std::move(file.connection);
    db_.SetBusyTimeout(std::chrono::milliseconds(0));
    insert_ = SqliteStatement(db_.Get(), "INSERT OR REPLACE INTO kv(key, value) VALUES (?1, ?2)");
    checkpointer_ = std::make_unique<WalCheckpointer>(db_, path_, limits);
  }
  void TearDown() override {
    checkpointer_.reset();
    insert_ = SqliteStatement();
    db_.Close();
  }

  void Write(int count) {
    for (int i = 0; i < count; ++i, ++written_) {
      const std::string key = "key" + std::to_string(written_);
      StatementReset reset(insert_);
      insert_.BindText(1, key);
      insert_.BindInt(2, written_);
      insert_.Step();
      ASSERT_TRUE(insert_.Done()) << db_.ErrorMessage();
    }
  }

  TempDir dir_;
  const std::filesystem::path path_ = dir_ / "store.db";
  SqliteConnection db_;
  SqliteStatement insert_;
  std::unique_ptr<WalCheckpointer> checkpointer_;
  int written_ = 0;
};

constexpr WalCheckpointLimits kQuietAtOnce{.pagesPerCheckpoint = 8,
                                           .quiet = std::chrono::milliseconds(0)};

}  // namespace

TEST_F(WalCheckpointerThreads, CopiesTheLogIntoTheFileAndStartsItOverOnTheWorker) {
  Open(kQuietAtOnce);
  StoreWorker::WaitIdle();
  // The fresh log is started by the worker, so the first write only appends.
  EXPECT_EQ(LogFrames(path_), 1u);
  EXPECT_EQ(checkpointer_->Restarts(), 1);
  {
    BusyStoreWorker busy;
    Write(20);
    EXPECT_EQ(LogFrames(path_), 21u);
  }
  StoreWorker::WaitIdle();
  EXPECT_EQ(RowsInDatabaseFile(dir_, path_), 20);
  EXPECT_EQ(LogFrames(path_), 1u);
  EXPECT_EQ(checkpointer_->Restarts(), 2);
  Write(1);
  EXPECT_EQ(LogFrames(path_), 2u);
}

TEST_F(WalCheckpointerThreads, FirstTurnsHeldAtAStartWaitForTheirRelease) {
  struct Holding {
    Holding() { WalCheckpointer::HoldFirstTurns(); }
    ~Holding() { WalCheckpointer::ReleaseFirstTurns(); }
  } holding;
  Open(kQuietAtOnce);
  {
    // A store closed while its turn is held is forgotten.
    StoreFile other = OpenStoreFile(dir_ / "other.db", kFormat);
    ASSERT_TRUE(other.connection) << other.error;
    WalCheckpointer closed(other.connection, dir_ / "other.db", kQuietAtOnce);
  }
  StoreWorker::WaitIdle();
  EXPECT_EQ(checkpointer_->Restarts(), 0);
  EXPECT_EQ(LogFrames(path_), 0u);
  WalCheckpointer::ReleaseFirstTurns();
  StoreWorker::WaitIdle();
  EXPECT_EQ(checkpointer_->Restarts(), 1);
  EXPECT_EQ(LogFrames(path_), 1u);
}

TEST_F(WalCheckpointerThreads, TheWriterKeepsAppendingWhileTheWorkerCannotStartTheLogOver) {
  Open(kQuietAtOnce);
  StoreWorker::WaitIdle();
  std::string error;
  int code = SQLITE_OK;
  SqliteConnection other = SqliteConnection::Open(path_, SQLITE_OPEN_READWRITE, error, code);
  {
    BusyStoreWorker busy;
    Write(20);
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK) << other.ErrorMessage();
  }
  StoreWorker::WaitIdle();  // copies everything, but the write lock is taken
  EXPECT_EQ(RowsInDatabaseFile(dir_, path_), 20);
  EXPECT_EQ(checkpointer_->Restarts(), 1);
  ASSERT_EQ(other.Exec("ROLLBACK"), SQLITE_OK);
  {
    BusyStoreWorker busy;
    // Starting over here would flush the log's new header inside this write.
    Write(1);
    EXPECT_EQ(LogFrames(path_), 22u);
  }
  StoreWorker::WaitIdle();
  EXPECT_EQ(checkpointer_->Restarts(), 2);
  EXPECT_EQ(LogFrames(path_), 1u);
}

TEST_F(WalCheckpointerThreads, TheLogOfAWriterThatDoesNotPauseIsLeftAlone) {
  Open({.pagesPerCheckpoint = 8, .quiet = std::chrono::hours(1)});
  {
    BusyStoreWorker busy;
    Write(20);
  }
  StoreWorker::WaitIdle();
  // A checkpoint's flush beside the writer would stall its appends.
  EXPECT_EQ(checkpointer_->Checkpoints(), 0);
  EXPECT_EQ(RowsInDatabaseFile(dir_, path_), 0);
  EXPECT_EQ(checkpointer_->Restarts(), 0);
  Write(1);
  EXPECT_EQ(LogFrames(path_), 21u);
}

TEST_F(WalCheckpointerThreads, TheWorkersOwnCommitsAreCheckpointedWithoutAPause) {
  Open({.pagesPerCheckpoint = 8, .quiet = std::chrono::hours(1)});
  {
    UnwaitedWorkerWrites writes([this] { Write(20); });
    StoreWorker::WaitIdle();
  }
  EXPECT_EQ(checkpointer_->Checkpoints(), 1);
  EXPECT_EQ(RowsInDatabaseFile(dir_, path_), 20);
  EXPECT_EQ(checkpointer_->Restarts(), 1);
  EXPECT_EQ(LogFrames(path_), 1u);
  // A commit that its caller waits for brings the pause back.
  Write(20);
  StoreWorker::WaitIdle();
  EXPECT_EQ(checkpointer_->Checkpoints(), 1);
  EXPECT_EQ(RowsInDatabaseFile(dir_, path_), 20);
}

TEST(JournalingStoreThreads, TheLogOfAStoreWhoseWritesNeverPauseIsCopiedAndStartedOver) {
  TempDir dir;
  const std::filesystem::path path = dir / "prefs.db";
  // About a page each: more log pages than a checkpoint waits for.
  constexpr int kWrites = 1500;
  const std::string value(3000, 'v');
  PersistentStore store(path);
  ASSERT_TRUE(store.IsPersistent());
  {
    // The worker commits them one batch right after the other.
    BusyStoreWorker busy;
    for (int i = 0; i < kWrites; ++i)
      ASSERT_TRUE(store.SetString("key" + std::to_string(i), value));
  }
  StoreWorker::WaitIdle();
  EXPECT_EQ(RowsInDatabaseFile(dir, path), kWrites);
  EXPECT_EQ(LogFrames(path), 1u);
  EXPECT_EQ(store.GetString("key" + std::to_string(kWrites - 1)), value);
}
