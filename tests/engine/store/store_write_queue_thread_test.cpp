// Writes to one store from threads that commit their own writes and from
// threads whose writes go through the store worker: every write lands, each
// thread's in its order. And across stores: a write the worker has not
// reached yet is in its file before a later write of the main thread is. The
// worker commits the journaled writes it finds waiting in one transaction.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/log/log.h"
#include "engine/store/persistent_store.h"
#include "engine/store/sqlite_connection.h"
#include "engine/store/sqlite_statement.h"
#include "engine/store/sqlite_transaction.h"
#include "engine/store/store_worker.h"
#include "engine/store/store_write_queue.h"
#include "testing/busy_store_worker.h"
#include "testing/store_file_value.h"
#include "testing/temp_dir.h"

TEST(StoreWriteQueueThreads, DirectAndQueuedWritersAllLandInTheirOrder) {
  TempDir dir;
  const auto path = dir / "prefs.db";
  CaptureLogSink log;
  constexpr int kWrites = 400;
  {
    PersistentStore store(path);
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
      writers.emplace_back([&store, t] {
        if (t % 2 == 1) QueueStoreWritesOnThisThread();
        const std::string key = "writer" + std::to_string(t);
        // Long values fill the log quickly.
        for (int i = 1; i <= kWrites; ++i) {
          store.SetInt(key, i);
          store.SetString(key + "-text", std::string(2000, static_cast<char>('a' + i % 26)));
        }
      });
    }
    for (std::thread& writer : writers) writer.join();
    StoreWorker::WaitIdle();
    for (int t = 0; t < 4; ++t) {
      EXPECT_EQ(store.GetInt("writer" + std::to_string(t)), kWrites) << t;
    }
  }
  PersistentStore reopened(path);
  for (int t = 0; t < 4; ++t) {
    EXPECT_EQ(reopened.GetInt("writer" + std::to_string(t)), kWrites) << t;
    EXPECT_EQ(reopened.GetString("writer" + std::to_string(t) + "-text"),
              std::string(2000, static_cast<char>('a' + kWrites % 26)));
  }
  EXPECT_TRUE(log.Lines().empty()) << log.Texts()[0];
}

TEST(StoreWriteQueueThreads, AQueuedWriteIsInItsFileBeforeALaterMainThreadWrite) {
  TempDir dir;
  // Other connections own the journals, as another process with the stores
  // open would: these stores commit their writes directly.
  PersistentStore eventsOwner(dir / "events.db"), progressOwner(dir / "progress.db");
  PersistentStore events(dir / "events.db");
  PersistentStore progress(dir / "progress.db");
  BusyStoreWorker busy;
  std::thread service([&] {
    QueueStoreWritesOnThisThread();
    events.SetInt("event", 1);
  });
  service.join();
  progress.SetInt("progress", 1);
  // A kill now must not find the progress without the event made before it.
  EXPECT_EQ(ValueInStoreFile(dir / "progress.db", "progress"), 1);
  EXPECT_EQ(ValueInStoreFile(dir / "events.db", "event"), 1);
  busy.Release();
}

TEST(StoreWriteQueueThreads, JournaledWritesOfEveryThreadAreMadeWhileTheWorkerIsBusy) {
  TempDir dir;
  PersistentStore events(dir / "events.db");
  PersistentStore progress(dir / "progress.db");
  BusyStoreWorker busy;
  std::thread service([&] {
    QueueStoreWritesOnThisThread();
    events.SetInt("event", 1);
  });
  service.join();
  progress.SetInt("progress", 1);
  // Nothing is committed yet, but a kill now keeps both: the next open (or
  // a reader beside the writer) finds them in the journals.
  EXPECT_EQ(ValueInStoreFile(dir / "events.db", "event"), -1);
  EXPECT_EQ(PersistentStore::ReadInts(dir / "events.db").values["event"], 1);
  EXPECT_EQ(PersistentStore::ReadInts(dir / "progress.db").values["progress"], 1);
  busy.Release();
  StoreWorker::WaitIdle();
  EXPECT_EQ(ValueInStoreFile(dir / "events.db", "event"), 1);
  EXPECT_EQ(ValueInStoreFile(dir / "progress.db", "progress"), 1);
}

namespace {

/// A journaling queue in front of a table of numbers whose commit takes two
/// statements (a number and its copy) in a transaction of its own; a negative
/// number breaks the table's check, so the store refuses it for good.
class NumberStore {
 public:
  explicit NumberStore(const std::filesystem::path& path) {
    std::string error;
    int code = SQLITE_OK;
    db_ = SqliteConnection::Open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error, code);
    db_.Exec("PRAGMA journal_mode = WAL");
    db_.Exec(
        "CREATE TABLE IF NOT EXISTS numbers(v INTEGER CHECK (v >= 0));"
        "CREATE TABLE IF NOT EXISTS copies(v INTEGER)");
    transaction_ = SqliteTransaction(db_.Get());
    sqlite3_commit_hook(db_.Get(), &NumberStore::CountCommit, &commits_);
    queue_ = std::make_unique<StoreWriteQueue<std::int64_t>>(
        mutex_, "test", path.string(), [this](std::int64_t v) { return Commit(v); },
        [this] { return db_.ErrorMessage(); }, db_);
    journaled_ = queue_->UseJournal(
        path, [](std::int64_t v, std::string& record) { record += std::to_string(v); },
        [](std::string_view record) -> std::optional<std::int64_t> {
          return std::stoll(std::string(record));
        });
  }
  ~NumberStore() {
    queue_.reset();
    transaction_ = SqliteTransaction();
    db_.Close();
  }

  bool Journaled() const { return journaled_; }
  void Add(std::int64_t v) { queue_->Add(v); }
  int Commits() const { return commits_; }
  /// The numbers of table, oldest first.
  std::vector<std::int64_t> Rows(const char* table) {
    std::lock_guard lock(mutex_);
    std::vector<std::int64_t> rows;
    SqliteStatement select(db_.Get(), std::string("SELECT v FROM ") + table + " ORDER BY rowid");
    while (select.Step()) rows.push_back(select.ColumnInt(0));
    return rows;
  }

 private:
  static int CountCommit(void* commits) {
    ++*static_cast<int*>(commits);
    return 0;
  }
  int Insert(const char* table, std::int64_t v) {
    const std::string sql = std::string("INSERT INTO ") + table + "(v) VALUES(?1)";
    SqliteStatement insert(db_.Get(), sql.c_str());
    insert.BindInt(1, v);
    insert.Step();
    return insert.Done() ? SQLITE_OK : insert.Result();
  }
  int Commit(std::int64_t v) {
    int code = transaction_.Begin();
    if (code == SQLITE_OK) code = Insert("copies", v);
    if (code == SQLITE_OK) code = Insert("numbers", v);
    if (code == SQLITE_OK) code = transaction_.Commit();
    if (code != SQLITE_OK) transaction_.Rollback();
    return code;
  }

  std::mutex mutex_;
  SqliteConnection db_;
  SqliteTransaction transaction_;
  std::unique_ptr<StoreWriteQueue<std::int64_t>> queue_;
  bool journaled_ = false;
  int commits_ = 0;  // on the worker
};

}  // namespace

TEST(StoreWriteQueueThreads, TheWorkerCommitsTheWritesWaitingInOneBatchAndDropsARefusedOneAlone) {
  struct Case {
    const char* name;
    std::vector<std::int64_t> writes, stored;
    int commits;
  };
  const Case cases[] = {
      {"one batch", {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, 1},
      // The refused batch is rolled back and its writes committed one by one.
      {"refused for good inside", {0, 1, -1, 2, 3}, {0, 1, 2, 3}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    CaptureLogSink log;
    NumberStore store(dir / "numbers.db");
    ASSERT_TRUE(store.Journaled());
    {
      BusyStoreWorker busy;
      for (std::int64_t v : c.writes) store.Add(v);
    }
    StoreWorker::WaitIdle();
    EXPECT_EQ(store.Rows("numbers"), c.stored);
    EXPECT_EQ(store.Rows("copies"), c.stored);
    EXPECT_EQ(store.Commits(), c.commits);
    EXPECT_EQ(log.Lines().size(), c.stored.size() == c.writes.size() ? 0u : 1u);
  }
}
