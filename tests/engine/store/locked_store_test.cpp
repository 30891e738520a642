// A store whose file another connection keeps locked: writes return at once,
// are read back from memory, and are in the file once the lock is gone.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/log/log.h"
#include "engine/store/persistent_store.h"
#include "engine/store/sqlite_connection.h"
#include "engine/store/store_worker.h"
#include "engine/store/store_write_queue.h"
#include "testing/temp_dir.h"

namespace {

/// A second connection holding the write lock of a store file until released.
class WriteLock {
 public:
  // BEGIN IMMEDIATE takes the write lock at once, and the INSERT leaves a row 'other' that stays
  // uncommitted until Release. The kv table must exist already, so a store is opened on the path
  // first. If either statement fails, held_ stays false and Release does nothing.
  explicit WriteLock(const std::filesystem::path& path) {
    sqlite3_open(path.c_str(), &db_);
    // The store's worker may hold the lock for a moment (it starts the log).
    sqlite3_busy_timeout(db_, 10000);
    held_ = sqlite3_exec(db_, "BEGIN IMMEDIATE; INSERT OR REPLACE INTO kv VALUES ('other', 1)",
                         nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~WriteLock() {
    Release();
    sqlite3_close(db_);
  }
  bool Held() const { return held_; }
  void Release() {
    // The COMMIT makes the row 'other' visible; clearing held_ afterwards lets the destructor call
    // Release again without effect.
    if (held_) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    held_ = false;
  }

 private:
  sqlite3* db_ = nullptr;
  bool held_ = false;
};

int CountContaining(const CaptureLogSink& log, LogSeverity severity, const std::string& part) {
  int n = 0;
  for (const auto& line : log.Lines()) {
    if (line.severity == severity && line.text.find(part) != std::string::npos) ++n;
  }
  return n;
}

/// Sets how long closing stores wait for a lock, for one test.
class CloseWait {
 public:
  // The wait is a setting shared by the stores of this process, so the old value is kept and put
  // back when this object goes. It must be alive while the store closes.
  explicit CloseWait(std::chrono::milliseconds wait) : before_(StoreCloseWait()) {
    SetStoreCloseWait(wait);
  }
  ~CloseWait() { SetStoreCloseWait(before_); }

 private:
  std::chrono::milliseconds before_;
};

/// Releases lock on its own thread once a store logs that it waits for the
/// lock at close, as another process would that ends while the game closes.
class ReleaseWhenCloseWaits : public LogSink {
 public:
  // The thread starts before the body adds the sink and sleeps until a flag is set. Release runs
  // on that thread, so the test must not use the lock until the destructor has joined it.
  explicit ReleaseWhenCloseWaits(WriteLock& lock)
      : releaser_([this, &lock] {
          std::unique_lock hold(mutex_);
          changed_.wait(hold, [this] { return waiting_ || done_; });
          lock.Release();
        }) {
    Debug::AddSink(this);
  }
  // Taking the sink out first stops new lines. Setting done_ then wakes the thread even if no
  // store ever waited; without it the join would block for good. In that case the lock is released
  // here too.
  ~ReleaseWhenCloseWaits() override {
    Debug::RemoveSink(this);
    {
      std::lock_guard hold(mutex_);
      done_ = true;
    }
    changed_.notify_all();
    releaser_.join();
  }
  void Write(LogSeverity, std::string_view line) override {
    if (line.find("is still locked at close") == std::string_view::npos) return;
    {
      // The flag is set under the mutex so that the wake-up cannot slip between the thread's check
      // and its sleep.
      std::lock_guard hold(mutex_);
      waiting_ = true;
    }
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool waiting_ = false, done_ = false;
  // Declared last, because members are built in this order and the thread uses the mutex, the
  // condition and both flags as soon as it runs.
  std::thread releaser_;
};

}  // namespace

TEST(LockedStore, WritesAreKeptInOrderAndSavedWhenTheLockGoes) {
  TempDir dir;
  const auto path = dir / "prefs.db";
  PersistentStore store(path);
  store.SetInt("STAGE", 1);
  store.SetString("gone", "soon");
  store.SetInt("CLEAR", 7);
  StoreWorker::WaitIdle();  // in the file before the lock
  CaptureLogSink log;
  WriteLock lock(path);
  ASSERT_TRUE(lock.Held());

  // Each write returns at once (the connection never waits for a lock) and
  // reads see it while it is kept.
  for (int stage = 2; stage <= 40; ++stage) EXPECT_TRUE(store.SetInt("STAGE", stage));
  EXPECT_TRUE(store.SetString("Brindlo_FreezeAds_TimeStamp", "5/2/2024 10:00:00 AM"));
  EXPECT_TRUE(store.DeleteKey("gone"));
  EXPECT_EQ(store.GetInt("STAGE"), 40);
  EXPECT_EQ(store.GetString("Brindlo_FreezeAds_TimeStamp"), "5/2/2024 10:00:00 AM");
  EXPECT_FALSE(store.HasKey("gone"));
  EXPECT_EQ(store.GetInt("CLEAR"), 7) << "keys not written since read from the file";
  EXPECT_EQ(PersistentStore(path).GetInt("STAGE"), 1) << "nothing reached the file yet";

  StoreWorker::WaitIdle();  // a retry while the lock is still held changes nothing
  EXPECT_EQ(store.GetInt("STAGE"), 40);
  // Stages 2 to 40 are 39 writes, with the string and the delete 41, and a retry follows; together
  // they give one line, not one per write.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(CountContaining(log, LogSeverity::Error, "store: " + path.string() + " is locked"), 1);

  lock.Release();
  StoreWorker::WaitIdle();
  EXPECT_EQ(CountContaining(log, LogSeverity::Log, "can be written again"), 1);
  PersistentStore reopened(path);
  EXPECT_EQ(reopened.GetInt("STAGE"), 40);
  EXPECT_EQ(reopened.GetString("Brindlo_FreezeAds_TimeStamp"), "5/2/2024 10:00:00 AM");
  EXPECT_FALSE(reopened.HasKey("gone"));
  EXPECT_EQ(reopened.GetInt("other"), 1) << "the other connection's write stays";

  // Writable again: the worker commits writes as they come.
  store.SetInt("STAGE", 41);
  StoreWorker::WaitIdle();
  EXPECT_EQ(PersistentStore(path).GetInt("STAGE"), 41);
}

TEST(LockedStore, DeleteAllWhileLockedHidesEveryOlderValue) {
  TempDir dir;
  const auto path = dir / "prefs.db";
  PersistentStore store(path);
  store.SetInt("STAGE", 3);
  store.SetInt("JUMPCOUNT", 9);
  CaptureLogSink log;
  WriteLock lock(path);
  // Kept writes are applied in the order they were made: STAGE 4, DeleteAll, JUMPCOUNT 1. The row
  // 'other' is committed at the Release, before these run, so DeleteAll removes it as well.
  store.SetInt("STAGE", 4);
  store.DeleteAll();
  store.SetInt("JUMPCOUNT", 1);
  EXPECT_FALSE(store.HasKey("STAGE"));
  EXPECT_EQ(store.GetInt("STAGE", -1), -1);
  EXPECT_EQ(store.GetInt("JUMPCOUNT"), 1);
  lock.Release();
  StoreWorker::WaitIdle();
  PersistentStore reopened(path);
  EXPECT_FALSE(reopened.HasKey("STAGE"));
  EXPECT_FALSE(reopened.HasKey("other")) << "the other connection's write came before DeleteAll";
  EXPECT_EQ(reopened.GetInt("JUMPCOUNT"), 1);
}

TEST(LockedStore, KeptWritesAreSavedWhenTheStoreClosesAfterTheLockGoes) {
  TempDir dir;
  const auto path = dir / "prefs.db";
  CaptureLogSink log;
  {
    PersistentStore store(path);
    WriteLock lock(path);
    store.SetInt("STAGE", 5);
    // No WaitIdle here: the write may still be kept when the store closes, and the close has to
    // save it.
    lock.Release();
  }  // closing makes one last attempt
  EXPECT_EQ(PersistentStore(path).GetInt("STAGE"), 5);
}

TEST(LockedStore, WritesKeptWhileTheFileStaysLockedToTheCloseStayInTheJournalForTheNextOpen) {
  TempDir dir;
  const auto path = dir / "prefs.db";
  PersistentStore(path).SetInt("STAGE", 1);
  CloseWait shortWait(std::chrono::milliseconds(20));
  // The counter runs on through the process, so the test compares it with its value at the start.
  const std::size_t lostBefore = LostStoreWrites();
  CaptureLogSink log;
  auto store = std::make_unique<PersistentStore>(path);
  WriteLock lock(path);
  ASSERT_TRUE(lock.Held());
  // Three writes are kept, and the log below counts 3: setting and deleting the same key are not
  // merged into one.
  store->SetInt("STAGE", 2);
  store->SetString("gone", "soon");
  store->DeleteKey("gone");
  StoreWorker::WaitIdle();
  store.reset();
  EXPECT_EQ(LostStoreWrites(), lostBefore);
  EXPECT_EQ(CountContaining(log, LogSeverity::Log, path.string() + " is still locked at close"), 1);
  EXPECT_EQ(CountContaining(log, LogSeverity::Log,
                            "store: " + path.string() +
                                " closes with 3 writes it could not commit yet; they stay in " +
                                path.string() + "-queued"),
            1);
  lock.Release();
  // Opening after the release brings the journal's writes back: STAGE reads 2 though the file held
  // 1.
  PersistentStore reopened(path);
  EXPECT_EQ(reopened.GetInt("STAGE"), 2);
  EXPECT_FALSE(reopened.HasKey("gone"));
}

TEST(LockedStore, WithoutAJournalWritesKeptWhileTheFileStaysLockedToTheCloseAreCountedAsLost) {
  TempDir dir;
  const auto path = dir / "prefs.db";
  PersistentStore(path).SetInt("STAGE", 1);
  // This store holds the journal of the path while it is open, so the next one has none and its
  // kept writes exist in memory alone. Three writes like those of the test above are now lost, and
  // the file keeps STAGE 1.
  PersistentStore journalOwner(path);  // as another process with the store open
  CloseWait shortWait(std::chrono::milliseconds(20));
  const std::size_t lostBefore = LostStoreWrites();
  CaptureLogSink log;
  auto store = std::make_unique<PersistentStore>(path);
  WriteLock lock(path);
  ASSERT_TRUE(lock.Held());
  store->SetInt("STAGE", 2);
  store->SetString("gone", "soon");
  store->DeleteKey("gone");
  StoreWorker::WaitIdle();
  store.reset();
  EXPECT_EQ(LostStoreWrites() - lostBefore, 3u);
  EXPECT_EQ(CountContaining(log, LogSeverity::Log, path.string() + " is still locked at close"), 1);
  EXPECT_EQ(CountContaining(log, LogSeverity::Error,
                            "store: " + path.string() + " closes with 3 writes it could not save"),
            1);
  lock.Release();
  EXPECT_EQ(PersistentStore(path).GetInt("STAGE"), 1);
}

TEST(LockedStore, AStoreClosingOnALockedFileSavesItsWritesWhenTheLockGoesDuringItsWait) {
  TempDir dir;
  const auto path = dir / "prefs.db";
  PersistentStore(path).SetInt("STAGE", 1);
  CloseWait longWait(std::chrono::seconds(60));  // a bound only: the lock goes at once
  const std::size_t lostBefore = LostStoreWrites();
  auto store = std::make_unique<PersistentStore>(path);
  WriteLock lock(path);
  ASSERT_TRUE(lock.Held());
  store->SetInt("STAGE", 2);
  {
    // Must be listening before the reset, since the line it waits for is logged during the close.
    // The block ends with its join, so the lock is no longer shared when the file is read.
    ReleaseWhenCloseWaits release(lock);
    store.reset();
  }
  EXPECT_EQ(LostStoreWrites(), lostBefore);
  EXPECT_EQ(PersistentStore(path).GetInt("STAGE"), 2);
}

TEST(LockedStore, WritesSavedOnceTheLockWentAreNotCountedAsLost) {
  TempDir dir;
  const auto path = dir / "prefs.db";
  const std::size_t lostBefore = LostStoreWrites();
  {
    PersistentStore store(path);
    WriteLock lock(path);
    // The write of 5 is kept and then saved, the write of 6 meets an unlocked file; neither may
    // raise the counter.
    store.SetInt("STAGE", 5);
    lock.Release();
    StoreWorker::WaitIdle();
    store.SetInt("STAGE", 6);
  }
  EXPECT_EQ(LostStoreWrites(), lostBefore);
  EXPECT_EQ(PersistentStore(path).GetInt("STAGE"), 6);
}

namespace {

/// A busy handler that counts its calls and gives up at once.
int CountBusyCall(void* calls, int) {
  static_cast<std::atomic<int>*>(calls)->fetch_add(1);
  return 0;
}

}  // namespace

TEST(LockedStore, AQueueClosingOnALockedFileGivesTheConnectionItsBusyHandlerBack) {
  TempDir dir;
  const auto path = dir / "prefs.db";
  std::string error;
  int code = SQLITE_OK;
  SqliteConnection db =
      SqliteConnection::Open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error, code);
  ASSERT_TRUE(db) << error;
  ASSERT_EQ(db.Exec("PRAGMA journal_mode = WAL; CREATE TABLE kv(key TEXT PRIMARY KEY, value)"),
            SQLITE_OK);
  std::atomic<int> calls{0};
  db.SetBusyHandler(&CountBusyCall, &calls);
  CloseWait shortWait(std::chrono::milliseconds(1));
  CaptureLogSink log;
  WriteLock lock(path);
  ASSERT_TRUE(lock.Held());
  std::mutex mutex;
  // The queue is built directly, without a store: the first callback writes one value and returns
  // SQLite's code, the second supplies the error text. Both use db, so the queue is destroyed
  // while db is open.
  auto queue = std::make_unique<StoreWriteQueue<int>>(
      mutex, "store", path.string(),
      [&db](const int& value) {
        return db.Exec("INSERT OR REPLACE INTO kv VALUES ('STAGE', " + std::to_string(value) + ")");
      },
      [&db] { return db.ErrorMessage(); }, db);
  EXPECT_TRUE(queue->Add(2));
  queue.reset();  // waits at close, in vain
  ASSERT_TRUE(log.HasSubstring("is still locked at close"));

  const int before = calls.load();
  // The mask cuts an extended code down to its primary one, as 517 & 0xff gives 5, SQLITE_BUSY.
  // The count was taken after the queue closed, so a rise comes from this statement.
  EXPECT_EQ(db.Exec("INSERT OR REPLACE INTO kv VALUES ('STAGE', 3)") & 0xff, SQLITE_BUSY);
  EXPECT_GT(calls.load(), before) << "the handler set before the queue is still asked";
  EXPECT_EQ(db.Busy().handler, &CountBusyCall);
}
