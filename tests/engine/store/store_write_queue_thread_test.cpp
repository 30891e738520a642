// Writes to one store from threads that commit their own writes and from
// threads whose writes go through the store worker: every write lands, each
// thread's in its order. And across stores: a write the worker has not
// reached yet is in its file before a later write of the main thread is.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/log/log.h"
#include "engine/store/persistent_store.h"
#include "engine/store/store_worker.h"
#include "engine/store/store_write_queue.h"
#include "testing/busy_store_worker.h"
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

namespace {

/// The value of key in the store file at path, read by a connection of its own.
std::int64_t ValueInFile(const std::filesystem::path& path, const char* key) {
  sqlite3* db = nullptr;
  std::int64_t value = -1;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?", -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, key, -1, SQLITE_STATIC);
    if (sqlite3_step(statement) == SQLITE_ROW) value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return value;
}

}  // namespace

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
  EXPECT_EQ(ValueInFile(dir / "progress.db", "progress"), 1);
  EXPECT_EQ(ValueInFile(dir / "events.db", "event"), 1);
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
  EXPECT_EQ(ValueInFile(dir / "events.db", "event"), -1);
  EXPECT_EQ(PersistentStore::ReadInts(dir / "events.db").values["event"], 1);
  EXPECT_EQ(PersistentStore::ReadInts(dir / "progress.db").values["progress"], 1);
  busy.Release();
  StoreWorker::WaitIdle();
  EXPECT_EQ(ValueInFile(dir / "events.db", "event"), 1);
  EXPECT_EQ(ValueInFile(dir / "progress.db", "progress"), 1);
}
