// Writes to one store from threads that commit their own writes and from
// threads whose writes go through the store worker, while the worker also
// checkpoints: every write lands, each thread's in its order.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/log/log.h"
#include "engine/store/persistent_store.h"
#include "engine/store/store_worker.h"
#include "engine/store/store_write_queue.h"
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
        // Long values fill the log quickly, so checkpoints run meanwhile.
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
